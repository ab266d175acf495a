/*
 * Answers HTTP requests from threads inside the test process. One thread polls the listener and
 * hands each accepted socket to a worker, which reads one request, picks a reply by its path and
 * closes the socket. The atomic stopping_ flag is shared by both kinds of thread and checked
 * between short waits, which is how stop() gets them to finish. Workers that are done stay in the
 * vector until stop() joins them.
 */
#pragma once
// An HTTP server on 127.0.0.1 for tests of the web GET, with one route per way a server can
// misbehave. Each connection gets its own thread; stop() (or the destructor) ends them all.
//
//   /country          200 "de\n"
//   /slow-country     200 "de\n", 300 ms after the request
//   /body/N           200 with a body of N bytes ('x'), with Content-Length
//   /chunked/N        200 with a chunked body of N bytes, no Content-Length
//   /drip             200, then one byte every 50 ms, for ever
//   /stall            reads the request and never answers
//   /garbage          binary bytes instead of HTTP, then closes
//   /loop             302 to itself
//   /hops/N           N redirects, then /country
//   /to-file          302 to file:///etc/passwd
//   /status/N         status N with the body "status N"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace furrow::test_support {

class LoopbackServer {
public:
    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("socket failed");
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 makes the kernel pick a free port; getsockname() below reads back which one, for
        // url().
        address.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("bind or listen failed");
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, since the thread uses the listener at once. Clients may connect before its
        // first poll, because listen() already queues them.
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Counts accepted connections. A socket serves one request, so a client that follows /hops/2
    // to the end adds 3.
    int connections() const { return connections_.load(); }

    void stop() {
        if (stopping_.exchange(true)) return;
        // The acceptor goes first: once it is joined, no worker can be added after the swap, and
        // nothing polls the listener when it is closed.
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& w : workers)
            w.join();
        ::close(listener_);
    }

private:
    void accept_loop() {
        while (!stopping_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++connections_;
            std::lock_guard<std::mutex> lock(mutex_);
            workers_.emplace_back([this, client] {
                serve(client);
                ::close(client);
            });
        }
    }

    // Waits in short steps so that stop() is never held up by a route that never ends.
    bool pause(std::chrono::milliseconds total) {
        for (auto waited = std::chrono::milliseconds(0); waited < total; waited += std::chrono::milliseconds(10)) {
            if (stopping_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !stopping_;
    }

    static bool send_all(int fd, const std::string& data) {
        std::size_t sent = 0;
        while (sent < data.size()) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up into an error return instead of a SIGPIPE, which by default ends
            // the whole test process.
            const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Collects bytes until the blank line that ends the headers, however they are split across
    // reads. Gives an empty string if the client closes early, and whatever has arrived so far on
    // stop.
    std::string read_request(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return {};
            request.append(buffer, static_cast<std::size_t>(n));
        }
        return request;
    }

    // extra_headers must be empty or whole lines ending in \r\n, since the \r\n appended after it
    // forms the blank line before the body.
    static std::string response(int status, const std::string& extra_headers, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) +
               " Sandbox\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
               extra_headers + "\r\n" + body;
    }

    void serve(int fd) {
        const std::string request = read_request(fd);
        // In "GET /body/5 HTTP/1.1" start is 4 and the next space is at 11, so path is the 7
        // characters "/body/5". For an empty request find() gives npos, adding 1 wraps to 0, and
        // the empty path ends in the 404 branch.
        const std::size_t start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        // Valid only once the prefix has matched. Without digits atol() gives 0, so /body/ has an
        // empty body.
        const auto number_after = [&](const std::string& prefix) { return std::atol(path.c_str() + prefix.size()); };

        if (path == "/country") {
            send_all(fd, response(200, "", "de\n"));
        } else if (path == "/slow-country") {
            if (pause(std::chrono::milliseconds(300))) send_all(fd, response(200, "", "de\n"));
        } else if (path.rfind("/body/", 0) == 0) {
            send_all(fd, response(200, "", std::string(static_cast<std::size_t>(number_after("/body/")), 'x')));
        } else if (path.rfind("/chunked/", 0) == 0) {
            if (!send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
            long left = number_after("/chunked/");
            while (left > 0 && !stopping_) {
                const long n = left < 4096 ? left : 4096;
                char size[16];
                // Chunk sizes are hexadecimal: 5000 bytes go out as 1000 (4096 bytes), 388 (904
                // bytes) and the closing 0 chunk.
                std::snprintf(size, sizeof size, "%lx\r\n", n);
                if (!send_all(fd, size + std::string(static_cast<std::size_t>(n), 'x') + "\r\n")) return;
                left -= n;
            }
            send_all(fd, "0\r\n\r\n");
        } else if (path == "/drip") {
            // With neither a length nor chunking, only closing the connection can end this body.
            if (!send_all(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
            while (pause(std::chrono::milliseconds(50)))
                if (!send_all(fd, "x")) return;
        } else if (path == "/stall") {
            while (pause(std::chrono::milliseconds(50))) {
            }
        } else if (path == "/garbage") {
            std::string junk;
            // The bytes are the same on each run. As 37 is odd, 512 steps pass through all 256
            // byte values twice.
            for (int i = 0; i < 512; ++i)
                junk.push_back(static_cast<char>((i * 37 + 11) & 0xff));
            send_all(fd, junk);
        } else if (path == "/loop") {
            send_all(fd, response(302, "Location: /loop\r\n", ""));
        } else if (path.rfind("/hops/", 0) == 0) {
            // /hops/3 leads to /hops/2, /hops/1 and then /country, which makes three redirects;
            // /hops/0 still redirects once.
            const long hops = number_after("/hops/");
            send_all(
                fd, response(302, "Location: " + (hops > 1 ? "/hops/" + std::to_string(hops - 1) : "/country") + "\r\n",
                             ""));
        } else if (path == "/to-file") {
            send_all(fd, response(302, "Location: file:///etc/passwd\r\n", ""));
        } else if (path.rfind("/status/", 0) == 0) {
            const int status = static_cast<int>(number_after("/status/"));
            send_all(fd, response(status, "", "status " + std::to_string(status)));
        } else {
            send_all(fd, response(404, "", "no route"));
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace furrow::test_support
