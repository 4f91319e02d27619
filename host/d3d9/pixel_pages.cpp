#include "host/d3d9/pixel_pages.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int maxRanges = 64;
// Huge pages faulted in ahead at most: more would only hold memory.
constexpr int maxReady = 8;

struct Range {
    char* start;
    int pages;
    int moved;
};

// The pictures still (partly) on ordinary pages; main thread only.
struct Waiting {
    Range ranges[maxRanges];
    int count = 0;
};

// What the helper shares with the main thread, under `lock`.
struct Pool {
    std::mutex lock;
    std::condition_variable asked;
    void* ready[maxReady];
    int readyCount = 0;
    int wanted = 0;
    bool started = false;
    std::atomic<bool> failed{false}; // no more memory or no helper: no more moves
};

Waiting& waiting()
{
    static Waiting w;
    return w;
}

// Never destroyed: the helper may still wait on it while the program exits.
Pool& pool()
{
    static Pool* p = new Pool;
    return *p;
}

// Without transparent huge pages there is nothing to move onto. The moves
// reckon with 4 KB pages under 2 MB ones.
bool hugePagesOffered()
{
    static const int offered = [] {
        if (sysconf(_SC_PAGESIZE) != 4096)
            return 0;
        FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
        if (!f)
            return 0;
        char text[128] = "";
        const bool read = std::fgets(text, sizeof text, f) != nullptr;
        std::fclose(f);
        return read && std::strstr(text, "[never]") == nullptr ? 1 : 0;
    }();
    return offered != 0;
}

// One huge page of its own mapping, every byte of it backed.
void* faultedHugePage()
{
    void* mapped = mmap(nullptr, 2 * pixelHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = (uintptr_t)mapped;
    const uintptr_t head = (pixelHugePage - start % pixelHugePage) % pixelHugePage;
    if (head)
        munmap(mapped, head);
    munmap((void*)(start + head + pixelHugePage), pixelHugePage - head);
    char* page = (char*)(start + head);
    madvise(page, pixelHugePage, MADV_HUGEPAGE);
    // Plain writes, not MADV_POPULATE_WRITE: that holds the address space's
    // lock for as long as the machine takes, and a move on the main thread
    // would wait for it.
    for (size_t at = 0; at < pixelHugePage; at += 4096)
        ((volatile char*)page)[at] = 0;
    return page;
}

void* helper(void*)
{
    Pool& p = pool();
    std::unique_lock<std::mutex> held(p.lock);
    for (;;) {
        p.asked.wait(held, [&] { return p.readyCount < p.wanted && !p.failed; });
        held.unlock();
        void* page = faultedHugePage();
        held.lock();
        if (page)
            p.ready[p.readyCount++] = page;
        else
            p.failed = true;
    }
}

void forget(int index)
{
    Waiting& w = waiting();
    w.ranges[index] = w.ranges[--w.count];
}

// The next waiting huge page's worth of a picture, or nullptr; it waits no
// more.
char* nextToMove()
{
    Waiting& w = waiting();
    if (w.count == 0)
        return nullptr;
    Range& r = w.ranges[0];
    char* at = r.start + (size_t)r.moved * pixelHugePage;
    if (++r.moved == r.pages)
        forget(0);
    return at;
}

// Whether any page of the huge page's worth at `at` was written: present
// and the process's own, which the shared zero page that reads map is not.
bool written(char* at)
{
    static uint64_t entries[pixelHugePage / 4096];
    const int file = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return true;
    const off_t offset = (off_t)((uintptr_t)at / 4096 * sizeof(uint64_t));
    const bool read = pread(file, entries, sizeof entries, offset) == (ssize_t)sizeof entries;
    close(file);
    if (!read)
        return true;
    const uint64_t present = 1ull << 63, exclusive = 1ull << 56;
    for (uint64_t entry : entries)
        if ((entry & present) && (entry & exclusive))
            return true;
    return false;
}

} // namespace

void* pixelPagesTake(size_t bytes)
{
    void* p = aligned_alloc(pixelHugePage, bytes);
    if (!p)
        return nullptr;
    Waiting& w = waiting();
    const bool later = hugePagesOffered() && w.count < maxRanges && !pool().failed;
    // Memory of a picture moved before keeps its huge-page advice: it is
    // taken back here, or the first touches would fault fresh huge pages.
    madvise(p, bytes, later ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
    // Whatever the heap held there is dropped: the kernel gives zeroed pages
    // in its place, faulted in only where they are first used, so no
    // clearing pass is needed, and pages a picture never uses cost nothing.
    if (madvise(p, bytes, MADV_DONTNEED) != 0)
        memset(p, 0, bytes);
    if (later)
        w.ranges[w.count++] = Range{(char*)p, (int)(bytes / pixelHugePage), 0};
    return p;
}

void pixelPagesGive(void* pages)
{
    Waiting& w = waiting();
    for (int i = 0; i < w.count; ++i)
        if (w.ranges[i].start == pages) {
            forget(i);
            break;
        }
    free(pages);
}

int pixelPagesPromote(int limit)
{
    Pool& p = pool();
    void* taken[maxReady];
    void* surplus[maxReady];
    int takenCount = 0;
    int surplusCount = 0;
    const int still = pixelPagesWaiting();
    {
        std::lock_guard<std::mutex> held(p.lock);
        if (still == 0 && p.readyCount == 0)
            return 0;
        while (takenCount < limit && takenCount < still && p.readyCount > 0)
            taken[takenCount++] = p.ready[--p.readyCount];
        p.wanted = still - takenCount < maxReady ? still - takenCount : maxReady;
        // Pictures given back before their move leave pages no one waits for.
        while (p.readyCount > p.wanted)
            surplus[surplusCount++] = p.ready[--p.readyCount];
        if (p.readyCount < p.wanted) {
            if (!p.started) {
                p.started = true;
                pthread_t thread;
                if (pthread_create(&thread, nullptr, helper, nullptr) == 0)
                    pthread_detach(thread);
                else
                    p.failed = true;
            }
            p.asked.notify_one();
        }
    }
    for (int i = 0; i < surplusCount; ++i)
        munmap(surplus[i], pixelHugePage);
    int moved = 0;
    while (moved < takenCount) {
        char* at = nextToMove();
        if (!at)
            break;
        // Pages never written cost nothing yet: they are left to be faulted
        // in as huge pages where first written, rather than made resident now.
        if (!written(at)) {
            madvise(at, pixelHugePage, MADV_HUGEPAGE);
            continue;
        }
        memcpy(taken[moved], at, pixelHugePage);
        if (mremap(taken[moved], pixelHugePage, pixelHugePage, MREMAP_MAYMOVE | MREMAP_FIXED, at) == MAP_FAILED)
            munmap(taken[moved], pixelHugePage);
        ++moved;
    }
    for (int i = moved; i < takenCount; ++i)
        munmap(taken[i], pixelHugePage);
    return moved;
}

int pixelPagesWaiting()
{
    const Waiting& w = waiting();
    int pages = 0;
    for (int i = 0; i < w.count; ++i)
        pages += w.ranges[i].pages - w.ranges[i].moved;
    return pages;
}
