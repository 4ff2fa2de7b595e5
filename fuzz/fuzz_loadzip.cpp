// Loads a delivery through the ZIP path. The first byte picks how the archive is made:
//   0: the rest of the input is the archive itself (damaged archives, odd entries);
//   1: the rest is split into 1 to 4 entries that libzip packs into a sound archive, so the
//      reader behind the archive gets data too.
// A broken archive ends in EDnError; any other exception or a crash is a finding.
#include "catalog/DatanormModel.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// One file path per process, rewritten for every input.
const QString &ArchivePath()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quelvo-fuzz-zip-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("lieferung.zip"));
    if (!dir.isValid())
        std::abort();
    return path;
}

void WriteRaw(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

// Header byte: bits 0-1 entry count - 1, bits 2-3 rotate the names, bit 4 stores instead of
// deflating. Every entry but the last then has a two-byte length (little endian).
void WriteBuilt(const QString &path, const std::uint8_t *data, std::size_t size)
{
    static const char *const names[] = {"DATANORM.001", "DATANORM.002", "DATPREIS.001",
                                        "DATANORM.WRG"};
    const std::uint8_t head = size > 0 ? data[0] : 0;
    std::size_t pos = size > 0 ? 1 : 0;
    const int count = 1 + (head & 3);
    const int rotate = (head >> 2) & 3;
    const bool store = (head >> 4) & 1;

    QFile::remove(path);
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z)
        std::abort();
    for (int i = 0; i < count; ++i) {
        std::size_t len = size - pos;
        if (i < count - 1) {
            std::size_t want = 0;
            if (pos + 2 <= size) {
                want = std::size_t(data[pos]) | (std::size_t(data[pos + 1]) << 8);
                pos += 2;
            } else {
                pos = size;
            }
            len = std::min(want, size - pos);
        }
        // The input outlives zip_close, so libzip may keep pointing at it.
        zip_source_t *src = zip_source_buffer(z.get(), data + pos, len, 0);
        if (!src)
            std::abort();
        const zip_int64_t idx = zip_file_add(z.get(), names[(i + rotate) % 4], src, 0);
        if (idx < 0) {
            zip_source_free(src);
            std::abort();
        }
        if (store)
            zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_STORE, 0);
        pos += len;
    }
    if (zip_close(z.get()) != 0)
        std::abort();
    (void)z.release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QString &path = ArchivePath();
    if (data[0] == 0)
        WriteRaw(path, data + 1, size - 1);
    else if (data[0] == 1)
        WriteBuilt(path, data + 1, size - 1);
    else
        return -1; // keep such inputs out of the corpus

    TDnCatalog c;
    int last = -1;
    try {
        c.LoadFiles({path}, [&](int percent, const QString &) {
            // Shares of several sources join, so a percentage may repeat but never go back.
            if (percent < last || percent < 0 || percent > 100)
                __builtin_trap();
            last = percent;
        });
    } catch (const EDnError &) {
        return 0;
    }
    for (const auto &a : c.Articles) {
        c.Langtext(*a);
        c.Gesamttext(*a);
        double price = 0;
        c.Einkaufspreis(*a, price);
        c.Rabatte(*a);
        c.HWGText(*a);
        c.WGText(*a);
        c.BildName(*a);
        c.Einheit(*a);
    }
    c.FormatName();
    c.CountWG();
    c.CountRabatt();
    return 0;
}
