/*
 * Backs the `furrow prefs` subcommands: listing the store, printing one key, changing one and
 * clearing them all. Reads run through with_store, which opens the store and turns a failed
 * opening into exit 1; changes run through with_store_locked, which takes the lock and then calls
 * with_store inside it. Both hand the open store to a callable and return its exit code, so log,
 * store and lock last as long as that callable needs them. The command line fills one shared
 * record of arguments, and the chosen action reads it when it runs.
 */
#include "app/prefs_command.h"

#include <memory>
#include <optional>
#include <ostream>

#include "app/data_dir.h"
#include "app/pref_value.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs_lock.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::app {

namespace fs = std::filesystem;

namespace {

// The store's own complaints (a failed save) go to the error stream as the engine would log them.
class ToolLog {
public:
    explicit ToolLog(std::ostream& err) : sink_(err) { log_.add_sink(&sink_); }
    engine::Log& log() { return log_; }

private:
    // Declared before log_, so it is destroyed after it: log_ holds a pointer to this sink.
    engine::StreamSink sink_;
    engine::Log log_;
};

// Runs `work` on the opened store and returns its exit code; when the store does not open, `work`
// is never called.
template <class F>
int with_store(const fs::path& data_dir, Console& console, F&& work) {
    // Made before the store and so destroyed after it: whatever the store logs during `work` still
    // has a sink to go to.
    ToolLog tool(console.err);
    engine::PrefsOpenResult opened = engine::PrefsStore::open_strict(data_dir, tool.log());
    if (!opened.store) {
        console.err << opened.error << '\n';
        return kExitFailed;
    }
    return work(*opened.store);
}

// Reading alone needs no lock: a save replaces the file whole, so a reader sees one save or the
// next. A change holds the lock from before the read until after the save, so no other writer's
// save falls in between and is lost.
template <class F>
int with_store_locked(const fs::path& data_dir, Console& console, F&& work) {
    // `locked` lives until with_store has returned, so the opening, the change and the save all
    // happen under the lock.
    engine::PrefsLockResult locked = engine::PrefsLock::acquire(data_dir, engine::kPrefsLockWait);
    if (!locked.lock) {
        console.err << "furrow prefs: " << locked.error << "; nothing was changed\n";
        return kExitFailed;
    }
    return with_store(data_dir, console, [&](engine::PrefsStore& store) {
        store.keep_to(locked.lock->guarded_file());
        store.remove_leftover_temp_files();
        return work(store);
    });
}

// The last step of a change. The store's log carries the cause of a failure; the line added here
// names the file that kept its old contents.
int save(engine::PrefsStore& store, Console& console) {
    if (store.save()) return kExitOk;
    console.err << "furrow prefs: " << store.file().string() << " was not changed\n";
    return kExitFailed;
}

}  // namespace

int prefs_list(const fs::path& data_dir, Console& console) {
    return with_store(data_dir, console, [&](engine::PrefsStore& store) {
        for (const engine::PrefsEntry& e : store.entries())
            console.out << format_pref_key(e.key) << " = " << format_pref_value(e.value) << '\n';
        return kExitOk;
    });
}

int prefs_get(const fs::path& data_dir, const std::string& key, Console& console) {
    return with_store(data_dir, console, [&](engine::PrefsStore& store) {
        const std::optional<engine::PrefsValue> value = find_pref(store, key);
        // A stored string prints with its quotes, so the text "0" can be told from the integer 0;
        // an absent key cannot.
        console.out << (value ? format_pref_value(*value) : "0") << '\n';
        return kExitOk;
    });
}

int prefs_set(const fs::path& data_dir, const std::string& key, const std::string& value, bool as_string,
              Console& console) {
    // Parsed before the lock is taken, so a bad value such as 3000000000 (beyond 32 bits) ends
    // with a usage error without waiting for the lock or opening the store.
    ParsedPrefValue parsed = parse_pref_value(value, as_string);
    if (!parsed.value) {
        console.err << "furrow prefs set: " << parsed.error << " (use --string to store it as text)\n";
        return kExitUsage;
    }
    return with_store_locked(data_dir, console, [&](engine::PrefsStore& store) {
        // `parsed` is captured by reference and this callable runs at most once, so the string can
        // be moved out of it.
        if (auto* number = std::get_if<std::int32_t>(&*parsed.value))
            store.set_int(key, *number);
        else
            store.set_string(key, std::get<std::string>(std::move(*parsed.value)));
        return save(store, console);
    });
}

int prefs_reset(const fs::path& data_dir, Console& console) {
    return with_store_locked(data_dir, console, [&](engine::PrefsStore& store) {
        // Reached only when the strict opening succeeded: a damaged store stops a reset too.
        store.clear();
        return save(store, console);
    });
}

void add_prefs_command(CommandLine& cli) {
    CLI::App& prefs = cli.add_command("prefs", "Read and change the saved progress store", nullptr);
    // prefs has no action of its own (the null above), so exactly one subcommand has to be given.
    prefs.require_subcommand(1);
    prefs.footer(
        "The store is opened strictly: a damaged file is reported as FILE:LINE: what is wrong, the\n"
        "command exits 1 and the file is left untouched (the game itself would set it aside and start\n"
        "from defaults). set and reset wait a moment for another furrow prefs to finish and refuse while a\n"
        "game runs on the same data directory, naming its process. Exit status: 0 done, 1 damaged store,\n"
        "store in use or failed save, 2 bad command line.\n");

    // Shared by the subcommands; only one of them runs.
    struct Args {
        std::optional<std::string> data;
        std::string key;
        std::string value;
        bool as_string = false;
    };
    // The options below bind to fields of this record and the actions run after this function has
    // returned; the actions' copies of the pointer keep the record alive until then.
    auto args = std::make_shared<Args>();
    // A subcommand's action, run on the chosen data directory; no directory is a usage error.
    const auto in_data_dir = [args](auto action) {
        return [args, action](Console& console) {
            // Chosen when the action runs, not when it is registered: args->data is filled only by
            // parsing.
            DataDirChoice choice = choose_data_dir(args->data);
            if (!choice.dir) {
                console.err << "furrow prefs: " << choice.error << '\n';
                return kExitUsage;
            }
            return action(*choice.dir, console);
        };
    };

    CLI::App& list = cli.add_command(
        "list", "Print every key as KEY = VALUE, in key order (strings in double quotes)",
        in_data_dir([](const fs::path& dir, Console& console) { return prefs_list(dir, console); }), &prefs);
    add_data_option(list, args->data);

    CLI::App& get = cli.add_command(
        "get", "Print the value of KEY as list shows it; an absent key prints 0, what the game reads for it",
        in_data_dir([args](const fs::path& dir, Console& console) { return prefs_get(dir, args->key, console); }),
        &prefs);
    get.add_option("KEY", args->key, "The key, exactly as the game spells it")->required();
    add_data_option(get, args->data);

    CLI::App& set = cli.add_command(
        "set", "Store VALUE under KEY and save: a decimal integer as an integer, anything else as a string",
        in_data_dir([args](const fs::path& dir, Console& console) {
            return prefs_set(dir, args->key, args->value, args->as_string, console);
        }),
        &prefs);
    set.add_option("KEY", args->key, "The key, exactly as the game spells it")->required();
    set.add_option("VALUE", args->value, "The value to store")->required();
    // Without the flag 007 is stored as the integer 7, with it as the text 007.
    set.add_flag("--string", args->as_string, "Store VALUE as a string even when it reads as an integer");
    add_data_option(set, args->data);

    CLI::App& reset = cli.add_command(
        "reset", "Remove every key and save, as a fresh install",
        in_data_dir([](const fs::path& dir, Console& console) { return prefs_reset(dir, console); }), &prefs);
    add_data_option(reset, args->data);
}

}  // namespace furrow::app
