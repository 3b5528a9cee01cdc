#include "bench/heap_count.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> newCalls{0};
std::atomic<long> mallocCalls{0};

}  // namespace

// Every plain form, new and delete alike, so that whatever one form takes
// another gives back to the same heap, also where a sanitizer runtime would
// otherwise pair them with its own.
void* operator new(std::size_t size) {
    ++newCalls;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++newCalls;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

long NewCalls() {
    return newCalls;
}

#if defined(__SANITIZE_ADDRESS__)

long MallocCalls() {
    return -1;
}

#else

// glibc's own entry points, which the replacements below hand on to.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    ++mallocCalls;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    ++mallocCalls;
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    ++mallocCalls;
    return __libc_realloc(p, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    ++mallocCalls;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** p, std::size_t alignment, std::size_t size) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    ++mallocCalls;
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : ENOMEM;
}
}

long MallocCalls() {
    return mallocCalls;
}

#endif
