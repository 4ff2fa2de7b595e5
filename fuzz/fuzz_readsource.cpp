// Feeds arbitrary bytes to the reader as one source file, then asks the catalog for everything
// that depends on what was read.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"
#include "fuzz/FuzzCommon.h"
#include "tests/CatalogTestAccess.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the decoding step, so chunk borders fall everywhere.
    gDnReadChunk = size > 0 ? 1 + data[0] % 64 : 1 << 20;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TDnCatalog c;
    int last = -1;
    TDnCatalogTestAccess::Read(c, QStringLiteral("DATANORM.001"), bytes,
                               [&](int percent, const QString &) {
                                   if (percent <= last || percent > 100)
                                       __builtin_trap();
                                   last = percent;
                               });
    QueryEverything(c);
    return 0;
}
