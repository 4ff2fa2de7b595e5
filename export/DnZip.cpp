// ZIP container for the XLSX package. Large parts are deflated in independent blocks on all
// cores: every block but the last ends with a sync flush (byte-aligned, not final), so the blocks
// joined form one valid raw-deflate stream; each block starts from the 32 KiB before it as its
// dictionary, so the size stays close to a serial run.
#include "export/DnExport.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kBlockSize = qsizetype(1) << 20;
constexpr qsizetype kWindow = 32768;
constexpr int kLevel = 6;

struct TBlock
{
    QByteArray Out;
    uLong Crc = 0;
    qsizetype Size = 0;
    bool Ok = false;
};

void DeflateBlock(const QByteArray &data, qsizetype begin, qsizetype len, bool last, TBlock &b)
{
    z_stream zs{};
    if (deflateInit2(&zs, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const auto *in = reinterpret_cast<const Bytef *>(data.constData());
    bool ok = true;
    if (begin > 0) {
        const qsizetype dict = std::min(begin, kWindow);
        ok = deflateSetDictionary(&zs, in + begin - dict, uInt(dict)) == Z_OK;
    }
    if (ok) {
        try {
            b.Out.resize(qsizetype(deflateBound(&zs, uLong(len))) + 64);
            zs.next_in = const_cast<Bytef *>(in + begin);
            zs.avail_in = uInt(len);
            const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
            for (;;) {
                zs.next_out = reinterpret_cast<Bytef *>(b.Out.data()) + zs.total_out;
                zs.avail_out = uInt(b.Out.size() - qsizetype(zs.total_out));
                const int rc = deflate(&zs, flush);
                if (last ? rc == Z_STREAM_END : (rc == Z_OK && zs.avail_out > 0)) {
                    break;
                }
                if (rc != Z_OK && rc != Z_BUF_ERROR) {
                    ok = false;
                    break;
                }
                b.Out.resize(b.Out.size() * 2);
            }
            if (ok) {
                b.Out.resize(qsizetype(zs.total_out));
                b.Crc = crc32(0, in + begin, uInt(len));
                b.Size = len;
                b.Ok = true;
            }
        } catch (...) {
            b.Ok = false; // reported by the caller
        }
    }
    deflateEnd(&zs);
}

// Raw deflate of data as blocks in order, with the CRC-32 of the whole.
std::vector<TBlock> Deflate(const QByteArray &data, uLong &crc)
{
    const qsizetype n = data.size();
    const qsizetype count = std::max<qsizetype>(1, (n + kBlockSize - 1) / kBlockSize);
    std::vector<TBlock> blocks(static_cast<size_t>(count));
    auto work = [&](qsizetype i) {
        const qsizetype begin = i * kBlockSize;
        DeflateBlock(data, begin, std::min(kBlockSize, n - begin), i == count - 1,
                     blocks[size_t(i)]);
    };
    const qsizetype threads =
        std::min<qsizetype>(count, std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
    } else {
        std::atomic<qsizetype> next{0};
        std::vector<std::thread> pool;
        pool.reserve(size_t(threads));
        for (qsizetype t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (qsizetype i = next++; i < count; i = next++)
                    work(i);
            });
        for (auto &th : pool)
            th.join();
    }
    crc = 0;
    for (const TBlock &b : blocks) {
        if (!b.Ok)
            throw EDnError(u"Die Daten konnten nicht komprimiert werden."_s);
        crc = crc32_combine(crc, b.Crc, z_off_t(b.Size));
    }
    return blocks;
}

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

constexpr qint64 kZip32Limit = 0xFFFFFFFFLL;

[[noreturn]] void TooLarge()
{
    throw EDnError(u"Die Arbeitsmappe wird zu groß (mehr als 4 GiB). Bitte weniger Artikel oder "
                   u"Spalten exportieren."_s);
}

} // namespace

QByteArray BuildZip(const std::vector<TXlsxPart> &parts, const QDateTime &stamp)
{
    const QDateTime local = stamp.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const quint32 dosTime =
        quint32((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
    const quint32 dosDate = quint32(((std::clamp(date.year(), 1980, 2107) - 1980) << 9) |
                                    (date.month() << 5) | date.day());

    struct TEntry
    {
        QByteArray Name;
        uLong Crc;
        qint64 CSize;
        qint64 USize;
        qint64 Offset;
    };
    std::vector<TEntry> entries;
    QByteArray out;
    for (const TXlsxPart &part : parts) {
        uLong crc = 0;
        const std::vector<TBlock> blocks = Deflate(part.Data, crc);
        qint64 csize = 0;
        for (const TBlock &b : blocks)
            csize += b.Out.size();
        const QByteArray name = part.Name.toUtf8();
        const qint64 offset = out.size();
        if (part.Data.size() > kZip32Limit || csize > kZip32Limit || offset > kZip32Limit)
            TooLarge();
        if (out.capacity() < out.size() + csize + 1024)
            out.reserve(out.size() + csize + 4096);

        Put32(out, 0x04034b50);
        Put16(out, 20); // version needed: deflate
        Put16(out, name.size() != part.Name.size() ? 0x0800 : 0);
        Put16(out, 8);
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, quint32(crc));
        Put32(out, quint32(csize));
        Put32(out, quint32(part.Data.size()));
        Put16(out, quint32(name.size()));
        Put16(out, 0);
        out += name;
        for (const TBlock &b : blocks)
            out += b.Out;
        entries.push_back({name, crc, csize, part.Data.size(), offset});
    }

    const qint64 cdOffset = out.size();
    for (const TEntry &e : entries) {
        Put32(out, 0x02014b50);
        Put16(out, 20); // made by: MS-DOS attributes, spec 2.0
        Put16(out, 20);
        Put16(out, e.Name.size() != QString::fromUtf8(e.Name).size() ? 0x0800 : 0);
        Put16(out, 8);
        Put16(out, dosTime);
        Put16(out, dosDate);
        Put32(out, quint32(e.Crc));
        Put32(out, quint32(e.CSize));
        Put32(out, quint32(e.USize));
        Put16(out, quint32(e.Name.size()));
        Put16(out, 0); // extra
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, 0); // internal attributes
        Put32(out, 0); // external attributes
        Put32(out, quint32(e.Offset));
        out += e.Name;
    }
    const qint64 cdSize = out.size() - cdOffset;
    if (cdOffset > kZip32Limit || entries.size() > 0xFFFF)
        TooLarge();
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, quint32(entries.size()));
    Put16(out, quint32(entries.size()));
    Put32(out, quint32(cdSize));
    Put32(out, quint32(cdOffset));
    Put16(out, 0);
    return out;
}
