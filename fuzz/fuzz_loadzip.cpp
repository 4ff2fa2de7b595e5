// Loads a delivery through the ZIP path. The first byte picks how the archive is made:
//   0: the rest of the input is the archive itself (damaged archives, odd entries);
//   1: the rest is split into 1 to 4 entries that libzip packs into a sound archive, so the
//      reader behind the archive gets data too.
// A broken archive ends in EDnError; any other exception or a crash is a finding.
#include "catalog/DatanormModel.h"
#include "fuzz/FuzzCommon.h"

#include <QByteArray>
#include <QFile>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

// The archive; rewritten for every input.
const QString &ArchivePath()
{
    static const QString path = FuzzTempDir() + QStringLiteral("/lieferung.zip");
    return path;
}

void WriteRaw(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

struct Entry
{
    const char *Name;
    const std::uint8_t *Data;
    std::size_t Size;
};

// Header byte: bits 0-1 entry count - 1, bits 2-3 rotate the names, bit 4 stores instead of
// deflating. Every entry but the last then has a two-byte length (little endian).
std::vector<Entry> SplitEntries(const std::uint8_t *data, std::size_t size, bool &store)
{
    static const char *const names[] = {"DATANORM.001", "DATANORM.002", "DATPREIS.001",
                                        "DATANORM.WRG"};
    const std::uint8_t head = size > 0 ? data[0] : 0;
    std::size_t pos = size > 0 ? 1 : 0;
    const int count = 1 + (head & 3);
    const int rotate = (head >> 2) & 3;
    store = (head >> 4) & 1;
    std::vector<Entry> entries;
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
        entries.push_back({names[(i + rotate) % 4], data + pos, len});
        pos += len;
    }
    return entries;
}

void WriteBuilt(const QString &path, const std::vector<Entry> &entries, bool store)
{
    QFile::remove(path);
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err));
    if (!z)
        std::abort();
    for (const Entry &e : entries) {
        // The input outlives zip_close, so libzip may keep pointing at it.
        zip_source_t *src = zip_source_buffer(z.get(), e.Data, e.Size, 0);
        if (!src)
            std::abort();
        const zip_int64_t idx = zip_file_add(z.get(), e.Name, src, 0);
        if (idx < 0) {
            zip_source_free(src);
            std::abort();
        }
        if (store)
            zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_STORE, 0);
    }
    if (zip_close(z.get()) != 0)
        std::abort();
    (void)z.release();
}

// The same entries as loose files beside the archive.
QStringList WriteLoose(const std::vector<Entry> &entries)
{
    QStringList paths;
    for (const Entry &e : entries) {
        const QString path = FuzzTempDir() + u'/' + QString::fromLatin1(e.Name);
        WriteRaw(path, e.Data, e.Size);
        paths.append(path);
    }
    return paths;
}

void Same(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_loadzip: archive and loose files differ: %s\n", what);
        __builtin_trap();
    }
}

// What an archive gives equals what its entries give as loose files.
void CompareCatalogs(TDnCatalog &z, TDnCatalog &f)
{
    Same(z.Articles.size() == f.Articles.size(), "article count");
    Same(z.Sources.size() == f.Sources.size(), "source count");
    Same(z.Log.size() == f.Log.size(), "log lines");
    for (qsizetype i = 0; i < z.Sources.size(); ++i) {
        const TDnSourceInfo &a = z.Sources[i], &b = f.Sources[i];
        Same(a.Name.endsWith(b.Name) && a.Format == b.Format && a.Codepage == b.Codepage &&
                 a.Records == b.Records && a.EndCount == b.EndCount && a.Datum == b.Datum,
             "source");
    }
    Same(z.Format == f.Format && z.Lieferant == f.Lieferant && z.Datum == f.Datum &&
             z.Info == f.Info && z.CntPreise == f.CntPreise && z.CntDeleted == f.CntDeleted &&
             z.CntRepaired == f.CntRepaired && z.CntTextLines == f.CntTextLines,
         "header values and counters");
    for (size_t i = 0; i < z.Articles.size(); ++i) {
        TDnArticle &a = *z.Articles[i], &b = *f.Articles[i];
        Same(a.ArtNr == b.ArtNr && a.Kurztext1 == b.Kurztext1 && a.Kurztext2 == b.Kurztext2 &&
                 a.ME == b.ME && a.PE == b.PE && a.HasListe == b.HasListe &&
                 a.Listenpreis == b.Listenpreis && a.HasNetto == b.HasNetto &&
                 a.Nettopreis == b.Nettopreis && a.RabGr == b.RabGr && a.WG == b.WG,
             "article");
        Same(z.Langtext(a) == f.Langtext(b), "long text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || data[0] > 1)
        return -1; // keep such inputs out of the corpus
    const QString &path = ArchivePath();
    const bool built = data[0] == 1;
    bool store = false;
    std::vector<Entry> entries;
    if (built) {
        entries = SplitEntries(data + 1, size - 1, store);
        WriteBuilt(path, entries, store);
    } else {
        WriteRaw(path, data + 1, size - 1);
    }

    TDnCatalog c;
    int last = -1;
    try {
        c.LoadFiles({path}, [&](int percent, const QString &) {
            // Shares of several sources join, so a percentage may repeat but never go back.
            if (percent < last || percent < 0 || percent > 100)
                __builtin_trap();
            last = percent;
        });
    } catch (const EDnError &e) {
        // An archive that libzip itself wrote must load.
        if (built) {
            fprintf(stderr, "fuzz_loadzip: sound archive failed: %s\n", e.what());
            __builtin_trap();
        }
        return 0;
    }
    if (built) {
        TDnCatalog loose;
        loose.LoadFiles(WriteLoose(entries));
        CompareCatalogs(c, loose);
    }
    QueryEverything(c);
    return 0;
}
