// Reading a delivery: gathering loose files and ZIP entries, ordering them, and reading each
// source line by line into the catalog with its read log.
#include "catalog/DatanormModel.h"
#include "catalog/DnReader.h"
#include "catalog/DnText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <memory>
#include <new>

using namespace Qt::Literals::StringLiterals;

// Large enough that refills cost nothing, small enough that a source never exists twice in
// memory (bytes and UTF-16).
qsizetype gDnReadChunk = qsizetype(1) << 20;

namespace {

// A buffer for a whole source. Large buffers ask for huge pages where the system offers them:
// faulting in a few hundred megabytes page by page costs more than reading them.
QByteArray SourceBuffer(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr quintptr huge = quintptr(1) << 21;
    if (size >= qsizetype(4 * huge)) {
        const quintptr begin = (quintptr(data.data()) + huge - 1) & ~(huge - 1);
        const quintptr end = (quintptr(data.data()) + quintptr(size)) & ~(huge - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return data;
}

// Position of the first CR or LF at or after i, or n.
qsizetype FindLineEnd(const char16_t *d, qsizetype i, qsizetype n) noexcept
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(0x0D), lf = _mm_set1_epi16(0x0A);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
        if (mask)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (d[i] == u'\r' || d[i] == u'\n')
            return i;
    return n;
}

// Decodes a source piece by piece. Pieces end in front of a byte that is not a UTF-8
// continuation byte, so decoding them one by one gives exactly the text that decoding the whole
// file at once would give.
class TChunkDecoder
{
public:
    TChunkDecoder(const QByteArray &data, TDnCodepage cp) : FData(data), FCodepage(cp)
    {
        if (cp == cpUtf8 && data.size() >= 3 && data.startsWith("\xEF\xBB\xBF"))
            FPos = 3;
    }

    bool AtEnd() const { return FPos >= FData.size(); }

    // Appends the text of about the next `bytes` bytes to out.
    void DecodeNext(QString &out, qsizetype bytes)
    {
        const qsizetype n = FData.size();
        qsizetype end = FPos + std::min(n - FPos, std::max<qsizetype>(bytes, 1));
        if (FCodepage == cpUtf8)
            while (end < n && (static_cast<unsigned char>(FData[end]) & 0xC0) == 0x80)
                ++end;
        const char *p = FData.constData() + FPos;
        const qsizetype len = end - FPos;
        if (FCodepage != cpUtf8) {
            DecodeBytesTo(p, len, FCodepage, out);
        } else {
            // A byte-order mark inside the text is a character like any other; only the one at
            // the very start of the file (skipped above) is not.
            QStringDecoder dec(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
            const qsizetype start = out.size();
            out.resize(start + dec.requiredSpace(len));
            QChar *last = dec.appendToBuffer(out.data() + start, QByteArrayView(p, len));
            out.resize(last - out.constData());
        }
        FPos = end;
    }

private:
    const QByteArray &FData;
    TDnCodepage FCodepage;
    qsizetype FPos = 0;
};

// Length of the decoded text without keeping it: 8-bit code pages give one character per byte.
qint64 DecodedLength(const QByteArray &data, TDnCodepage cp)
{
    if (cp != cpUtf8)
        return data.size();
    TChunkDecoder dec(data, cp);
    QString scratch;
    qint64 total = 0;
    while (!dec.AtEnd()) {
        scratch.resize(0);
        dec.DecodeNext(scratch, gDnReadChunk);
        total += scratch.size();
    }
    return total;
}

// Line reader over a source that is decoded while it is read. The text from the mark on stays
// in place until the next refill, so a line can be handed on without a copy.
class TSourceLines
{
public:
    TSourceLines(const QByteArray &data, TDnCodepage cp) : FDecoder(data, cp)
    {
        FBuf.reserve(gDnReadChunk + 1024);
        Reader.Final = FDecoder.AtEnd();
        Reader.Text = FBuf;
    }

    // NextLine over the whole source. The delivered view, and the marked line, are valid until
    // the next call.
    bool Next(QStringView &line)
    {
        for (;;) {
            if (NextLine(Reader, line))
                return true;
            if (Reader.Final)
                return false;
            Refill();
        }
    }

    // Keeps a line delivered by Next readable across the following call of Next.
    void Mark(QStringView line)
    {
        FMark = line.utf16() - reinterpret_cast<const char16_t *>(FBuf.constData());
        FMarkLen = line.size();
    }
    QStringView Marked() const { return QStringView(FBuf).sliced(FMark, FMarkLen); }
    void Unmark()
    {
        FMark = std::numeric_limits<qsizetype>::max();
        FMarkLen = 0;
    }

    // Characters the reader has passed since the start of the source text.
    qint64 Consumed() const { return FBase + Reader.Pos; }

    // The first characters of the text (enough to tell the header).
    QStringView Head(qsizetype n)
    {
        while (FBuf.size() < n && !FDecoder.AtEnd())
            Refill();
        return QStringView(FBuf).left(n);
    }

    TDnLineReader Reader;

private:
    void Refill()
    {
        // Drop what lies before both the marked line and the reader; move the rest to the front.
        // Moved by hand: QString::remove would leave the room at the front and make every
        // append reallocate.
        const qsizetype drop = std::min(FMark, Reader.Pos);
        if (drop > 0) {
            const qsizetype keep = FBuf.size() - drop;
            char16_t *d = reinterpret_cast<char16_t *>(FBuf.data());
            std::memmove(d, d + drop, size_t(keep) * sizeof(char16_t));
            FBuf.resize(keep);
            FBase += drop;
            FMark -= drop;
            Reader.Pos -= drop;
        }
        // A line longer than a step doubles the step, so that a huge line is not scanned over
        // and over again.
        FDecoder.DecodeNext(FBuf, std::max(gDnReadChunk, FBuf.size()));
        Reader.Final = FDecoder.AtEnd();
        Reader.Text = FBuf;
    }

    TChunkDecoder FDecoder;
    QString FBuf;
    qint64 FBase = 0;
    qsizetype FMark = 0;
    qsizetype FMarkLen = 0;
};

struct TZipDeleter
{
    void operator()(zip_t *z) const { zip_discard(z); }
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

QString ZipErrorText(int code, const char *fallback)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return u"keine ZIP-Datei"_s;
    case ZIP_ER_CRC:
        return u"Prüfsumme (CRC) stimmt nicht"_s;
    case ZIP_ER_INCONS:
        return u"Inhaltsverzeichnis ist widersprüchlich"_s;
    case ZIP_ER_EOF:
        return u"unerwartetes Dateiende"_s;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return u"Lesefehler"_s;
    case ZIP_ER_OPEN:
        return u"kann nicht geöffnet werden"_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"Kompressionsverfahren wird nicht unterstützt"_s;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"verschlüsselte Einträge werden nicht unterstützt"_s;
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return u"komprimierte Daten sind fehlerhaft"_s;
    case ZIP_ER_MULTIDISK:
        return u"mehrteilige Archive werden nicht unterstützt"_s;
    default:
        return QString::fromUtf8(fallback);
    }
}

[[noreturn]] void ThrowZipError(const QString &path, zip_error_t *error)
{
    const int code = zip_error_code_zip(error);
    if (code == ZIP_ER_MEMORY)
        throw std::bad_alloc();
    const QString text = ZipErrorText(code, zip_error_strerror(error));
    throw EDnError(u"ZIP-Archiv "_s + QDir::toNativeSeparators(path) + u" ist beschädigt: "_s +
                   text);
}

void CheckReadable(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw EDnError(u"Datei nicht gefunden: "_s + QDir::toNativeSeparators(path));
    if (fi.isDir())
        throw EDnError(QDir::toNativeSeparators(path) + u" ist ein Ordner"_s);
    // A pipe would block the load for ever, a device such as /dev/zero never end it.
    if (!fi.isFile())
        throw EDnError(QDir::toNativeSeparators(path) + u" ist keine reguläre Datei"_s);
}

// The buffer is full: tries to read more through a small block first, so that a size that was
// right (the usual case) costs no reallocation. Returns what read returned; the bytes read are
// placed at filled.
template <typename TRead> qint64 AppendProbe(QByteArray &data, qsizetype filled, TRead read)
{
    char probe[65536];
    const qint64 got = read(probe, qsizetype(sizeof probe));
    if (got <= 0)
        return got;
    data.resize(filled + qMax<qsizetype>(filled, qsizetype(sizeof probe)));
    std::memcpy(data.data() + filled, probe, size_t(got));
    return got;
}

// Reads through read(p, n) until it returns 0; hint is the expected size, only a first guess (a
// file may grow while it is read, a damaged archive may state anything). A negative return is
// an error: fail() throws.
template <typename TRead, typename TFail>
QByteArray ReadToEnd(qsizetype hint, TRead read, TFail fail)
{
    QByteArray data = SourceBuffer(hint);
    qsizetype filled = 0;
    for (;;) {
        const qint64 got = filled < data.size() ? read(data.data() + filled, data.size() - filled)
                                                : AppendProbe(data, filled, read);
        if (got < 0)
            fail();
        if (got == 0)
            break;
        filled += qsizetype(got);
    }
    data.resize(filled);
    return data;
}

QByteArray ReadWholeFile(const QString &path)
{
    CheckReadable(path);
    QFile f(path);
    const auto fail = [&](const QString &what) {
        throw EDnError(what + QDir::toNativeSeparators(path) + u" ("_s + f.errorString() + u')');
    };
    if (!f.open(QIODevice::ReadOnly))
        fail(u"Datei kann nicht geöffnet werden: "_s);
    return ReadToEnd(
        qsizetype(qMax<qint64>(f.size(), 0)), [&](char *p, qsizetype n) { return f.read(p, n); },
        [&] { fail(u"Datei kann nicht gelesen werden: "_s); });
}

void ReadZip(const QString &path, std::vector<TSrc> &out)
{
    CheckReadable(path);
    int err = 0;
    std::unique_ptr<zip_t, TZipDeleter> za(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, err);
        std::unique_ptr<zip_error_t, void (*)(zip_error_t *)> guard(&e, zip_error_fini);
        ThrowZipError(path, &e);
    }
    const QString archiveName = FileNameOf(path).toString();
    const auto archiveBytes = zip_uint64_t(qMax<qint64>(QFileInfo(path).size(), 0));
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            ThrowZipError(path, zip_get_error(za.get()));
        const QString entryName = QString::fromUtf8(rawName);
        if (!IsDatanormFile(entryName))
            continue;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0)
            ThrowZipError(path, zip_get_error(za.get()));
        std::unique_ptr<zip_file_t, TZipDeleter> zf(zip_fopen_index(za.get(), zip_uint64_t(i), 0));
        if (!zf)
            ThrowZipError(path, zip_get_error(za.get()));
        // The stated size is only a hint (a damaged archive may state anything); reading goes on
        // until libzip reports the end, which is also where it checks the CRC. Deflate makes at
        // most about 1032 bytes of one, so a few bytes claiming gigabytes reserve no gigabytes.
        zip_uint64_t packed = archiveBytes;
        if ((st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size < packed)
            packed = st.comp_size;
        qsizetype hint = 0;
        if ((st.valid & ZIP_STAT_SIZE) && st.size < (zip_uint64_t(1) << 32))
            hint = qsizetype(std::min(st.size, packed * 1032 + 4096));
        QByteArray data = ReadToEnd(
            hint,
            [&](char *p, qsizetype n) { return qint64(zip_fread(zf.get(), p, zip_uint64_t(n))); },
            [&] { ThrowZipError(path, zip_file_get_error(zf.get())); });
        out.push_back(
            TSrc{archiveName + u" › "_s + entryName, std::move(data), SourceOrder(entryName)});
    }
}

// Every source in memory before the first is parsed: a failure leaves the catalog untouched.
std::vector<TSrc> GatherSources(const QStringList &files)
{
    std::vector<TSrc> sources;
    for (const QString &path : files) {
        if (AsciiEqualsCI(ExtensionOf(path), u".zip"))
            ReadZip(path, sources);
        else
            sources.push_back(
                TSrc{FileNameOf(path).toString(), ReadWholeFile(path), SourceOrder(path)});
    }
    return sources;
}

// Article files, then group and discount files, then price files; by name within a class.
void OrderSources(std::vector<TSrc> &sources)
{
    std::stable_sort(sources.begin(), sources.end(), [](const TSrc &a, const TSrc &b) {
        if (a.Order != b.Order)
            return a.Order < b.Order;
        return AsciiCompareCI(a.Name, b.Name) < 0;
    });
}

} // namespace

bool IsRecordLine(QStringView line)
{
    if (line.size() < 2)
        return false;
    const char16_t c0 = line[0].unicode(), c1 = line[1].unicode();
    return (c0 >= u'A' && c0 <= u'Z' && c1 == u';') || (c0 == u'V' && c1 == u' ');
}

bool NextLine(TDnLineReader &reader, QStringView &line)
{
    line = {};
    const QStringView text = reader.Text;
    const qsizetype n = text.size();
    const char16_t *d = text.utf16();
    while (reader.Pos < n) {
        const qsizetype start = reader.Pos;
        const qsizetype end = FindLineEnd(d, start, n);
        // Without its line end, or with a CR whose LF may still follow, the line is not complete
        // until the rest of the source has been decoded.
        if (!reader.Final && (end >= n || (d[end] == u'\r' && end + 1 >= n)))
            return false;
        qsizetype pos = end;
        if (pos < n && d[pos] == u'\r')
            ++pos;
        if (pos < n && d[pos] == u'\n')
            ++pos;
        reader.Pos = pos;
        ++reader.LineNo;
        // Characters up to U+0020 (U+001A among them) make a line blank.
        for (qsizetype i = start; i < end; ++i)
            if (d[i] > 0x20) {
                line = text.sliced(start, end - start);
                return true;
            }
    }
    return false;
}

void TDnCatalog::ReadSource(const QString &name, const QByteArray &data,
                            const TDnProgress &progress, int from, int to)
{
    TDnSourceInfo info;
    info.Name = name;
    info.Codepage = DetectCodepage(data);
    const qint64 length = progress ? DecodedLength(data, info.Codepage) : 0;

    TSourceLines src(data, info.Codepage);
    const QStringView head = src.Head(2);
    TDnFormat version = dfDN4;
    if (head == u"V;")
        version = dfDN5;
    else if (head != u"V ")
        Log.append(name + u": kein Vorlaufsatz (V) – wird als DATANORM 4 gelesen."_s);
    info.Format = version;

    const QString readingMessage = u"Lese "_s + name + u" …"_s;
    int lastPercent = -1;
    QString joined; // a record put together from broken lines
    QStringView next;
    bool haveNext = src.Next(next);
    while (haveNext) {
        src.Mark(next);
        bool repaired = false;
        haveNext = src.Next(next);
        while (haveNext && !IsRecordLine(next)) {
            if (!repaired) {
                joined.resize(0);
                joined.append(RightTrimCtl(src.Marked()));
                src.Unmark();
                repaired = true;
            } else {
                joined.truncate(RightTrimCtl(joined).size());
            }
            joined.append(u' ').append(TrimCtl(next));
            ++CntRepaired;
            if (CntRepaired <= 20)
                Log.append(name + u", Zeile "_s + QString::number(src.Reader.LineNo - 1) +
                           u": Zeilenumbruch im Satz repariert ("_s + LeftStr(joined, 40) +
                           u" …)"_s);
            haveNext = src.Next(next);
        }
        const QStringView current = repaired ? QStringView(joined) : src.Marked();

        if (IsRecordLine(current)) {
            try {
                ParseRecord(version, current, info);
            } catch (const std::bad_alloc &) {
                throw;
            } catch (const EDnError &e) {
                Log.append(name + u": Satz nicht lesbar ("_s + e.Message() + u"): "_s +
                           LeftStr(current, 60));
            } catch (const std::exception &e) {
                Log.append(name + u": Satz nicht lesbar ("_s + QString::fromUtf8(e.what()) +
                           u"): "_s + LeftStr(current, 60));
            }
        } else {
            Log.append(name + u": Zeile ohne Satzart übersprungen: "_s + LeftStr(current, 60));
        }

        if (progress && length > 0) {
            const int percent = int(from + qint64(to - from) * src.Consumed() / length);
            if (percent != lastPercent) {
                lastPercent = percent;
                progress(percent, readingMessage);
            }
        }
    }

    if (version == dfDN5) {
        if (info.EndCount > 0 && info.EndCount != info.Records + 1)
            Log.append(name + u": laut Endesatz "_s + QString::number(info.EndCount) +
                       u" Zeilen, gelesen "_s + QString::number(qint64(info.Records) + 1) +
                       u" – Datei möglicherweise unvollständig"_s);
        else if (info.EndCount == 0 && info.Records > 0)
            Log.append(name + u": kein Endesatz (E) – Datei möglicherweise unvollständig"_s);
    }
    Sources.append(info);
}

int SourceOrder(const QString &fileName)
{
    const QStringView name = FileNameOf(fileName);
    if (AsciiStartsWithCI(name, u"DATPREIS"))
        return 2;
    const QStringView ext = ExtensionOf(fileName);
    if (AsciiEqualsCI(ext, u".WRG") || AsciiEqualsCI(ext, u".RAB"))
        return 1;
    return 0;
}

bool IsDatanormFile(const QString &fileName)
{
    const QStringView ext = ExtensionOf(fileName);
    if (AsciiEqualsCI(ext, u".WRG") || AsciiEqualsCI(ext, u".RAB"))
        return true;
    if (ext.size() != 4)
        return false;
    for (qsizetype i = 1; i < 4; ++i)
        if (ext[i] < u'0' || ext[i] > u'9')
            return false;
    return true;
}

void TDnCatalog::ReadSources(std::vector<TSrc> &sources, const TDnProgress &progress)
{
    qint64 total = 0;
    for (const TSrc &s : sources)
        total += s.Data.size();
    qint64 done = 0;
    for (TSrc &s : sources) {
        const qint64 size = s.Data.size();
        int from = 0, to = 100;
        if (total > 0) {
            from = int(done * 100 / total);
            to = int((done + size) * 100 / total);
        }
        ReadSource(s.Name, s.Data, progress, from, to);
        done += size;
        // What has been read is in the catalog now; its bytes are not needed any more.
        s.Data = QByteArray();
    }
}

void TDnCatalog::RemoveDeleted()
{
    if (CntDeleted > 0)
        std::erase_if(Articles, [](const std::unique_ptr<TDnArticle> &a) { return a->Deleted; });
}

void TDnCatalog::TakeHeaderValues()
{
    for (const TDnSourceInfo &s : std::as_const(Sources)) {
        if (Format == dfUnknown && s.Format != dfUnknown)
            Format = s.Format;
        if (Lieferant.isEmpty() && !s.Lieferant.isEmpty())
            Lieferant = s.Lieferant;
        if (Datum.isEmpty() && !s.Datum.isEmpty())
            Datum = s.Datum;
        if (Info.isEmpty() && !s.Info.isEmpty())
            Info = s.Info;
    }
}

void TDnCatalog::WriteSummaryLog()
{
    QStringList log;
    log.reserve(Sources.size() + Log.size() + FUnknown.size() + 3);
    for (qsizetype i = Sources.size() - 1; i >= 0; --i) {
        const TDnSourceInfo &s = Sources[i];
        QString line = s.Name + u": "_s + (s.Format == dfDN5 ? u"DATANORM 5"_s : u"DATANORM 4"_s) +
                       u", "_s + CodepageName(s.Codepage) + u", "_s + QString::number(s.Records) +
                       u" Sätze"_s;
        if (!s.Datum.isEmpty())
            line += u", Stand "_s + s.Datum;
        log.append(line);
    }
    log.append(Log);
    for (auto it = FUnknown.cbegin(); it != FUnknown.cend(); ++it)
        log.append(u"Satzart \""_s + it.key() + u"\" nicht ausgewertet ("_s +
                   QString::number(it.value()) + u" Sätze)"_s);
    if (CntRepaired > 20)
        log.append(u"… insgesamt "_s + QString::number(CntRepaired) +
                   u" zerrissene Sätze repariert"_s);
    if (CntRenamed > 0)
        log.append(QString::number(CntRenamed) + u" Artikelnummern geändert"_s);
    if (CntPreiseOhneArtikel > 0)
        log.append(QString::number(CntPreiseOhneArtikel) + u" Preissätze ohne passenden Artikel"_s);
    Log = std::move(log);
}

void TDnCatalog::LoadFiles(const QStringList &files, const TDnProgress &progress)
{
    // The shared values live on in the articles; the lookup tables are only needed while reading.
    const auto dropReadingTables = [this] {
        FIntern = {};
        FRecent.reset();
        FInternFront.reset();
        FLastLines = nullptr;
        FPriceNext = 0;
    };
    try {
        std::vector<TSrc> sources = GatherSources(files);
        OrderSources(sources);
        ReadSources(sources, progress);
        EndTextBlock();
        sources.clear();
        RemoveDeleted();
        TakeHeaderValues();
        WriteSummaryLog();
        dropReadingTables();
    } catch (const std::bad_alloc &) {
        dropReadingTables();
        throw EDnError(u"Nicht genügend Arbeitsspeicher, um die Dateien einzulesen."_s);
    }
}
