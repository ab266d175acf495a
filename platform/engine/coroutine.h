#pragma once
// The coroutine library types under one name, furrow::co: the standard header where the library
// has it, else the earlier experimental one (the libc++ of the WebAssembly toolchain), whose
// types and meaning are the same.

#if __has_include(<coroutine>)
#include <coroutine>
namespace furrow::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace furrow::co
#else
#include <experimental/coroutine>
namespace furrow::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace furrow::co
#endif
