// ZIP container for the XLSX package and parallel raw deflate. A stream is deflated in
// independent pieces: every piece but the last ends with a sync flush (byte-aligned, not
// final), so the pieces joined form one valid raw-deflate stream; a piece may start from the
// 32 KiB before it as its dictionary, so the size stays close to a serial run.
#include "export/DnZip.h"

#include "catalog/DatanormModel.h"
#include "catalog/DnParallel.h"

#include <zlib.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Size of each piece DeflateParallel cuts; 2.5 MiB of input makes 3 pieces.
constexpr qsizetype kBlockSize = qsizetype(1) << 20;
// The deflate window: back references reach at most 32 KiB, so a longer dictionary would gain
// nothing.
constexpr qsizetype kWindow = 32768;
constexpr int kLevel = 6;

// ZIP fields are little-endian: low byte first.
void Put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray &out, quint32 v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Without ZIP64 records, sizes and offsets must fit 32 bits; AssembleZip throws TooLarge past
// this.
constexpr qint64 kZip32Limit = 0xFFFFFFFFLL;

[[noreturn]] void TooLarge()
{
    throw EDnError(u"Die Arbeitsmappe wird zu groß (mehr als 4 GiB). Bitte weniger Artikel oder "
                   u"Spalten exportieren."_s);
}

} // namespace

bool DeflatePiece(QByteArrayView data, QByteArrayView dict, bool last, QByteArray &out)
{
    z_stream zs{};
    // windowBits -15 gives raw deflate with no zlib header or trailer, as a ZIP entry needs; the
    // CRC is computed separately.
    if (deflateInit2(&zs, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The guard calls deflateEnd on every return after a successful init, including the failure
    // returns.
    struct TEnd
    {
        z_stream *Zs;
        ~TEnd() { deflateEnd(Zs); }
    } end{&zs};
    if (!dict.isEmpty()) {
        // Only the last 32 KiB of what precedes the piece can be referred to, so only that part is
        // set as the dictionary.
        dict = dict.last(std::min(dict.size(), kWindow));
        if (deflateSetDictionary(&zs, reinterpret_cast<const Bytef *>(dict.data()),
                                 uInt(dict.size())) != Z_OK)
            return false;
    }
    // The extra 64 bytes leave room for the sync-flush marker beyond deflateBound; the loop below
    // doubles the buffer if deflate still runs out of space.
    out.resize(qsizetype(deflateBound(&zs, uLong(data.size()))) + 64);
    zs.next_in = const_cast<Bytef *>(reinterpret_cast<const Bytef *>(data.data()));
    // zlib counts in 32 bits: feed very large input in steps.
    qsizetype left = data.size();
    const int finalFlush = last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        // avail_in is a 32-bit count, so input is fed at most 1 GiB at a time. Only the last step
        // uses the final flush; earlier steps use Z_NO_FLUSH.
        const qsizetype step = std::min<qsizetype>(left, qsizetype(1) << 30);
        zs.avail_in = uInt(step);
        left -= step;
        const int flush = left > 0 ? Z_NO_FLUSH : finalFlush;
        for (;;) {
            if (qsizetype(zs.total_out) >= out.size())
                out.resize(out.size() * 2);
            zs.next_out = reinterpret_cast<Bytef *>(out.data()) + zs.total_out;
            zs.avail_out =
                uInt(std::min<qsizetype>(out.size() - qsizetype(zs.total_out), qsizetype(1) << 30));
            const int rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR)
                return false;
            // Z_FINISH is done at Z_STREAM_END. Any other flush is done when all input is consumed
            // and output space is left over, which shows deflate had nothing more pending.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out > 0))
                break;
        }
        if (left == 0)
            break;
    }
    out.resize(qsizetype(zs.total_out));
    return true;
}

TDeflated DeflatePieces(qsizetype count, const TDeflateInput &input, bool parallel)
{
    TDeflated r;
    r.Pieces.resize(size_t(count));
    std::vector<quint32> crcs(static_cast<size_t>(count));
    std::vector<qint64> sizes(static_cast<size_t>(count));
    // Each call writes only its own slots in Pieces, crcs and sizes, so pieces can run on several
    // threads without locking. scratch lives until the CRC is taken.
    const auto deflate = [&](qsizetype i) {
        QByteArray scratch;
        QByteArrayView data, dict;
        input(i, scratch, data, dict);
        // Only the last piece gets Z_FINISH; the others end byte-aligned with a sync flush, so
        // their outputs concatenate into one stream.
        if (!DeflatePiece(data, dict, i == count - 1, r.Pieces[size_t(i)]))
            throw EDnError(u"Die Daten konnten nicht komprimiert werden."_s);
        crcs[size_t(i)] =
            quint32(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
        sizes[size_t(i)] = data.size();
    };
    if (parallel)
        RunParallel(count, deflate);
    else
        for (qsizetype i = 0; i < count; ++i)
            deflate(i);
    uLong crc = 0;
    for (size_t i = 0; i < size_t(count); ++i) {
        // crc32_combine joins the CRCs in piece order from each piece's CRC and length, starting
        // from 0, the CRC of no bytes.
        crc = crc32_combine(crc, crcs[i], z_off_t(sizes[i]));
        r.Size += sizes[i];
    }
    r.Crc = quint32(crc);
    return r;
}

TDeflated DeflateParallel(const QByteArray &data)
{
    const qsizetype n = data.size();
    // count is at least 1, so empty data still yields one final piece, a valid empty stream. The
    // dict of piece i is all input before it; DeflatePiece trims it to the last 32 KiB.
    const qsizetype count = std::max<qsizetype>(1, (n + kBlockSize - 1) / kBlockSize);
    return DeflatePieces(
        count, [&](qsizetype i, QByteArray &, QByteArrayView &piece, QByteArrayView &dict) {
            const qsizetype begin = i * kBlockSize;
            piece = QByteArrayView(data.constData() + begin, std::min(kBlockSize, n - begin));
            dict = QByteArrayView(data.constData(), begin);
        });
}

QByteArray AssembleZip(const std::vector<TZipItem> &items, const QDateTime &stamp)
{
    const QDateTime local = stamp.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // DOS time has two-second resolution. Its year field counts 7 bits from 1980, so the year is
    // clamped to 1980..2107.
    const quint32 dosTime =
        quint32((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    const quint32 dosDate = quint32(((std::clamp(date.year(), 1980, 2107) - 1980) << 9) |
                                    (date.month() << 5) | date.day());

    // Reserve: 22 bytes for the end record, 30 for each local header, 46 for each central entry,
    // the name twice, plus all compressed bytes.
    qint64 total = 22;
    for (const TZipItem &item : items) {
        total += 30 + 46 + 2 * item.Name.toUtf8().size();
        for (const QByteArray &p : item.Data.Pieces)
            total += p.size();
    }
    QByteArray out;
    out.reserve(total);

    std::vector<qint64> offsets;
    std::vector<qint64> csizes;
    for (const TZipItem &item : items) {
        qint64 csize = 0;
        for (const QByteArray &p : item.Data.Pieces)
            csize += p.size();
        const QByteArray name = item.Name.toUtf8();
        const qint64 offset = out.size();
        // Checked before the entry is written, because every field below is 32 bits.
        if (item.Data.Size > kZip32Limit || csize > kZip32Limit || offset > kZip32Limit)
            TooLarge();
        Put32(out, 0x04034b50);
        Put16(out, 20); // version needed: deflate
        Put16(out, 0);  // flags: sizes and CRC are in this header
        // Compression method 8: deflate.
        Put16(out, 8);
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, item.Data.Crc);
        Put32(out, quint32(csize));
        Put32(out, quint32(item.Data.Size));
        Put16(out, quint32(name.size()));
        Put16(out, 0);
        out += name;
        for (const QByteArray &p : item.Data.Pieces)
            out += p;
        offsets.push_back(offset);
        csizes.push_back(csize);
    }

    // The central directory follows the last entry's data; each record repeats the local header's
    // fields plus the offset of that header.
    const qint64 cdOffset = out.size();
    for (size_t i = 0; i < items.size(); ++i) {
        const QByteArray name = items[i].Name.toUtf8();
        Put32(out, 0x02014b50);
        Put16(out, 20); // made by: MS-DOS attributes, version 2.0
        Put16(out, 20);
        Put16(out, 0);
        Put16(out, 8);
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, items[i].Data.Crc);
        Put32(out, quint32(csizes[i]));
        Put32(out, quint32(items[i].Data.Size));
        Put16(out, quint32(name.size()));
        Put16(out, 0); // extra
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, 0); // internal attributes
        Put32(out, 0); // external attributes
        // Offset of this entry's local header from the start of the archive.
        Put32(out, quint32(offsets[i]));
        out += name;
    }
    const qint64 cdSize = out.size() - cdOffset;
    if (cdOffset > kZip32Limit || items.size() > 0xFFFF)
        TooLarge();
    // End-of-central-directory record: disk numbers 0, the entry count for this disk and in total,
    // the directory's size and offset, and an empty comment.
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint32(items.size()));
    Put16(out, quint32(items.size()));
    Put32(out, quint32(cdSize));
    Put32(out, quint32(cdOffset));
    Put16(out, 0);
    return out;
}
