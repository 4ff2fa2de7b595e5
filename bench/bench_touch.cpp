// The memory limit of a load: allocates and writes `total` bytes of fresh memory in blocks of
// `block` bytes and keeps them all, as a catalog of that size does. Timed from outside.
//
//   bench_touch TOTAL_BYTES BLOCK_BYTES
#include "catalog/DnHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    UseHugePageHeap(argv); // as the program does
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TOTAL_BYTES BLOCK_BYTES\n", argv[0]);
        return 2;
    }
    const long long total = std::atoll(argv[1]);
    const long long block = std::atoll(argv[2]);
    if (total <= 0 || block <= 0)
        return 2;
    std::vector<char *> blocks;
    blocks.reserve(size_t(total / block + 1));
    unsigned sum = 0;
    for (long long done = 0; done < total; done += block) {
        char *p = static_cast<char *>(std::malloc(size_t(block)));
        if (!p)
            return 1;
        std::memset(p, int(done & 0x7F) | 1, size_t(block));
        sum += unsigned(p[block - 1]);
        blocks.push_back(p);
    }
    // Keeps the writes from being optimised away; freeing is left to the exit, as for a catalog.
    return sum == 0 ? 1 : 0;
}
