#include "app/uDnSearch.h"

#include "catalog/DnParallel.h"
#include "catalog/DnText.h"

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kSep = u'\x01';

// Texts per segment of the store. Every segment but the last is full, so text i lies in
// segment i / kSegTexts; one segment is also one unit of parallel work.
constexpr qsizetype kSegTexts = 16384;

void LowerInPlace(QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && AsciiLower(QChar(p[i])) == QChar(p[i]))
        ++i;
    if (i == n)
        return; // nothing to fold: no detach
    char16_t *w = reinterpret_cast<char16_t *>(s.data());
    for (; i < n; ++i)
        w[i] = AsciiLower(QChar(w[i])).unicode();
}

// ---------------------------------------------------------------------------------------------
// Storage

// A byte buffer that grows with realloc (large blocks move by remapping, not copying) and
// leaves the bytes it hands out uninitialised: the writer fills them at once.
class TBytes
{
public:
    TBytes() = default;
    TBytes(const TBytes &o) { Append(o.FData, o.FSize); }
    TBytes &operator=(const TBytes &o)
    {
        if (this != &o) {
            FSize = 0;
            Append(o.FData, o.FSize);
        }
        return *this;
    }
    TBytes(TBytes &&o) noexcept
        : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0)),
          FCap(std::exchange(o.FCap, 0))
    {}
    TBytes &operator=(TBytes &&o) noexcept
    {
        std::swap(FData, o.FData);
        std::swap(FSize, o.FSize);
        std::swap(FCap, o.FCap);
        return *this;
    }
    ~TBytes() { std::free(FData); }

    const char *Data() const { return FData; }
    size_t Size() const { return FSize; }
    size_t Capacity() const { return FCap; }

    // Room for n more bytes at the end, counted as used.
    char *Grow(size_t n)
    {
        if (n > FCap - FSize)
            Reserve(std::max({FSize + n, FCap * 2, size_t(4096)}));
        char *p = FData + FSize;
        FSize += n;
        return p;
    }
    void Append(const char *p, size_t n)
    {
        if (n > 0)
            std::memcpy(Grow(n), p, n);
    }
    void Truncate(size_t n) { FSize = std::min(FSize, n); }
    void Reserve(size_t cap)
    {
        if (cap <= FCap)
            return;
        void *p = std::realloc(FData, cap);
        if (!p)
            throw std::bad_alloc();
        FData = static_cast<char *>(p);
        FCap = cap;
    }
    // Gives back the unused end (in place: no copy).
    void Fit()
    {
        if (FCap > FSize && FSize > 0) {
            if (void *p = std::realloc(FData, FSize)) {
                FData = static_cast<char *>(p);
                FCap = FSize;
            }
        }
    }

private:
    char *FData = nullptr;
    size_t FSize = 0;
    size_t FCap = 0;
};

// Writes the part lower-cased as Latin-1; false (and nothing written) when a unit is above
// U+00FF. Two plain loops, so that the compiler vectorises them.
bool PutLatin(char *out, QStringView part, bool lower)
{
    const char16_t *in = reinterpret_cast<const char16_t *>(part.utf16());
    const qsizetype n = part.size();
    char16_t high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= char16_t(in[i] & 0xFF00);
    if (high != 0)
        return false;
    if (lower)
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(in[i] + (char16_t(in[i] - u'A') < 26 ? 32 : 0));
    else
        for (qsizetype i = 0; i < n; ++i)
            out[i] = char(in[i]);
    return true;
}

// Texts back to back: Latin-1 texts as one byte per character in Bytes, the others (a
// character above U+00FF) as a QString each in Wide with no bytes in Bytes.
struct TSegment
{
    TBytes Bytes;
    std::vector<qsizetype> Ends; // end of text j in Bytes; it starts at the end of text j - 1
    std::vector<std::pair<qsizetype, QString>> Wide; // (j, text), ascending j

    qsizetype Count() const { return qsizetype(Ends.size()); }
    qsizetype Begin(qsizetype j) const { return j > 0 ? Ends[size_t(j - 1)] : 0; }

    const QString *FindWide(qsizetype j) const
    {
        const auto it = std::lower_bound(Wide.begin(), Wide.end(), j,
                                         [](const auto &w, qsizetype k) { return w.first < k; });
        return it != Wide.end() && it->first == j ? &it->second : nullptr;
    }

    QString Text(qsizetype j) const
    {
        const qsizetype from = Begin(j), to = Ends[size_t(j)];
        if (to > from)
            return QString::fromLatin1(Bytes.Data() + from, to - from);
        const QString *w = FindWide(j);
        return w ? *w : QString();
    }

    // The text of the given parts, as given or ASCII lower-cased.
    template <size_t N> void AppendParts(const QStringView (&parts)[N], bool lower)
    {
        qsizetype total = 0;
        for (QStringView p : parts)
            total += p.size();
        const size_t start = Bytes.Size();
        char *out = Bytes.Grow(size_t(total));
        for (QStringView p : parts) {
            if (!PutLatin(out, p, lower)) {
                Bytes.Truncate(start);
                QString text;
                text.reserve(total);
                for (QStringView q : parts)
                    text += q;
                if (lower)
                    LowerInPlace(text);
                Wide.emplace_back(Count(), std::move(text));
                Ends.push_back(qsizetype(start));
                return;
            }
            out += p.size();
        }
        Ends.push_back(qsizetype(Bytes.Size()));
    }

    void Append(QStringView text, bool lower)
    {
        const QStringView parts[] = {text};
        AppendParts(parts, lower);
    }

    void Finish() { Bytes.Fit(); }

    qsizetype ByteSize() const
    {
        qsizetype n =
            qsizetype(sizeof(TSegment) + Bytes.Capacity() + Ends.capacity() * sizeof(qsizetype) +
                      Wide.capacity() * sizeof(Wide[0]));
        for (const auto &w : Wide)
            n += w.second.capacity() * 2 + 16;
        return n;
    }
};

// A word of the search, ready for both kinds of stored text.
struct TWord
{
    QString W;
    std::string L;       // the word in Latin-1, when it has no character above U+00FF
    bool Latin = true;   // false: no Latin-1 text can hold it
    bool HasSep = false; // holds U+0001, so it may span the border of a base and a long text
};

std::vector<TWord> PrepareWords(const QStringList &words)
{
    std::vector<TWord> out;
    out.reserve(size_t(words.size()));
    for (const QString &w : words) {
        TWord t;
        t.W = w;
        for (const QChar ch : w) {
            const char16_t c = ch.unicode();
            if (c > 0xFF)
                t.Latin = false;
            t.HasSep = t.HasSep || c == kSep;
        }
        if (t.Latin) {
            t.L.reserve(size_t(w.size()));
            for (const QChar ch : w)
                t.L.push_back(char(ch.unicode()));
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool SegmentContains(const TSegment &seg, qsizetype j, const TWord &w)
{
    const qsizetype from = seg.Begin(j), to = seg.Ends[size_t(j)];
    if (to > from)
        return w.Latin && (w.L.empty() || memmem(seg.Bytes.Data() + from, size_t(to - from),
                                                 w.L.data(), w.L.size()) != nullptr);
    if (const QString *t = seg.FindWide(j))
        return QStringView(*t).contains(QStringView(w.W));
    return w.W.isEmpty();
}

} // namespace

// The own texts in segments; with a base, the first Joined texts are each the base text,
// U+0001 and the own text, so the long-text search shares the base texts instead of copying them.
struct TSearchTexts::TStore
{
    std::vector<TSegment> Segs;
    qsizetype N = 0;
    std::shared_ptr<const TStore> Base;
    qsizetype Joined = 0;

    const TSegment &Seg(qsizetype i) const { return Segs[size_t(i / kSegTexts)]; }

    QString Text(qsizetype i) const
    {
        QString own = Seg(i).Text(i % kSegTexts);
        if (i >= Joined)
            return own;
        QString base = Base->Text(i);
        QString r;
        r.reserve(base.size() + 1 + own.size());
        r += base;
        r += QChar(kSep);
        r += own;
        return r;
    }

    bool Contains(qsizetype i, const TWord &w) const
    {
        if (i < Joined) {
            // A word without U+0001 lies wholly in the base text or wholly in the long text.
            if (w.HasSep)
                return Text(i).contains(w.W);
            if (Base->Contains(i, w))
                return true;
        }
        return SegmentContains(Seg(i), i % kSegTexts, w);
    }

    bool ContainsAll(qsizetype i, const std::vector<TWord> &words) const
    {
        for (const TWord &w : words)
            if (!Contains(i, w))
                return false;
        return true;
    }

    void Append(QStringView text)
    {
        if (Segs.empty() || Segs.back().Count() == kSegTexts) {
            if (!Segs.empty())
                Segs.back().Finish();
            Segs.emplace_back();
        }
        Segs.back().Append(text, false);
        ++N;
    }

    qsizetype ByteSize() const
    {
        qsizetype n = qsizetype(sizeof(TStore));
        for (const TSegment &s : Segs)
            n += s.ByteSize();
        if (Base)
            n += Base->ByteSize();
        return n;
    }
};

qsizetype TSearchTexts::Count() const
{
    return FStore ? FStore->N : 0;
}

void TSearchTexts::Clear()
{
    FStore.reset();
}

QString TSearchTexts::Text(qsizetype i) const
{
    if (i < 0 || i >= Count())
        return {};
    return FStore->Text(i);
}

bool TSearchTexts::ContainsAll(qsizetype i, const QStringList &words) const
{
    if (i < 0 || i >= Count())
        return words.isEmpty();
    return FStore->ContainsAll(i, PrepareWords(words));
}

qsizetype TSearchTexts::ByteSize() const
{
    return FStore ? FStore->ByteSize() : 0;
}

TSearchTexts::TStore &TSearchTexts::Mutable()
{
    // Copies share the store: a copy that is changed gets a store of its own first.
    if (!FStore)
        FStore = std::make_shared<TStore>();
    else if (FStore.use_count() > 1)
        FStore = std::make_shared<TStore>(*FStore);
    // Every store is created non-const (make_shared<TStore>), so writing through it is sound.
    return const_cast<TStore &>(*FStore);
}

void TSearchTexts::Append(QStringView text)
{
    Mutable().Append(text);
}

// ---------------------------------------------------------------------------------------------
// Building

QString BuildSearchText(const TDnCatalog &cat, const TDnArticle &a)
{
    const QChar s(kSep);
    QString r = a.ArtNr + s + a.Kurztext1 + u' ' + a.Kurztext2 + s + a.Kurztext() + s + a.EAN + s +
                a.Matchcode + s + a.Hersteller + s + a.HerstArtNr + s + a.HerstTyp + s +
                a.AltArtNr + s + a.WG + s + cat.WGText(a) + s + cat.HWGText(a);
    LowerInPlace(r);
    return r;
}

namespace {

// Builds the segments of a store on all cores; fill(seg, state, from, to) appends the texts of
// articles from … to - 1 to seg. Segments go out in a few groups per thread, each group with one
// TState for all its segments.
template <typename TState, typename F>
void BuildSegments(TSearchTexts::TStore &store, qsizetype n, size_t bytesPerText, const F &fill)
{
    const qsizetype count = (n + kSegTexts - 1) / kSegTexts;
    store.Segs.resize(size_t(count));
    const qsizetype groups = std::min<qsizetype>(
        count, 4 * std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
    RunParallel(groups, [&](qsizetype g) {
        TState state;
        for (qsizetype s = g * count / groups; s < (g + 1) * count / groups; ++s) {
            TSegment &seg = store.Segs[size_t(s)];
            const qsizetype from = s * kSegTexts, to = std::min(n, from + kSegTexts);
            seg.Ends.reserve(size_t(to - from));
            // Pages never written cost nothing, and Finish gives the rest back in place.
            seg.Bytes.Reserve(size_t(to - from) * bytesPerText);
            fill(seg, state, from, to);
            seg.Finish();
        }
    });
    store.N = n;
}

void PrefetchArticle(const TDnArticle &a)
{
    const char *p = reinterpret_cast<const char *>(&a);
    for (size_t off = 0; off < sizeof(TDnArticle); off += 64)
        __builtin_prefetch(p + off);
}

void PrefetchFields(const TDnArticle &a)
{
    for (const QString *f : {&a.ArtNr, &a.Kurztext1, &a.Kurztext2, &a.EAN, &a.Matchcode,
                             &a.Hersteller, &a.HerstArtNr, &a.HerstTyp, &a.AltArtNr, &a.HWG, &a.WG})
        __builtin_prefetch(f->constData());
}

// WGText and HWGText of the groups met so far: each builds a key and copies a shared string, and
// the articles of a catalog fall into a few hundred groups.
class TGroupTexts
{
public:
    const std::pair<QString, QString> &Of(const TDnCatalog &cat, const TDnArticle &a)
    {
        const std::pair<QStringView, QStringView> key(a.HWG, a.WG);
        auto it = FTexts.constFind(key);
        if (it == FTexts.constEnd())
            it = FTexts.insert(key, {cat.WGText(a), cat.HWGText(a)});
        return *it;
    }

private:
    // The keys view the articles' own strings, which outlive the build.
    QHash<std::pair<QStringView, QStringView>, std::pair<QString, QString>> FTexts;
};

} // namespace

// WGText and HWGText are const and read only the catalog's group tables (constFind/value on
// const hashes, which never detach); the article fields are read only: safe on all cores.
TSearchTexts BuildSearchTexts(const TDnCatalog &cat)
{
    auto store = std::make_shared<TSearchTexts::TStore>();
    BuildSegments<TGroupTexts>(
        *store, qsizetype(cat.Articles.size()), 256,
        [&cat](TSegment &seg, TGroupTexts &groups, qsizetype from, qsizetype to) {
            static constexpr char16_t sep[] = {kSep, 0};
            const QStringView s(sep);
            for (qsizetype i = from; i < to; ++i) {
                // The articles and their strings lie all over the heap: fetch them ahead.
                if (i + 8 < to)
                    PrefetchArticle(*cat.Articles[size_t(i + 8)]);
                if (i + 4 < to)
                    PrefetchFields(*cat.Articles[size_t(i + 4)]);
                const TDnArticle &a = *cat.Articles[size_t(i)];
                const auto &[wgText, hwgText] = groups.Of(cat, a);
                // TDnArticle::Kurztext without its copy (the tests hold both forms equal).
                const bool blank = !a.Kurztext1.isEmpty() && !a.Kurztext2.isEmpty() && !a.KtJoin;
                const QStringView parts[] = {a.ArtNr,      s, a.Kurztext1,  u" ",
                                             a.Kurztext2,  s, a.Kurztext1,  blank ? u" " : u"",
                                             a.Kurztext2,  s, a.EAN,        s,
                                             a.Matchcode,  s, a.Hersteller, s,
                                             a.HerstArtNr, s, a.HerstTyp,   s,
                                             a.AltArtNr,   s, a.WG,         s,
                                             wgText,       s, hwgText};
                seg.AppendParts(parts, true);
            }
        });
    TSearchTexts texts;
    texts.FStore = std::move(store);
    return texts;
}

TSearchTexts BuildLangSearchTexts(TDnCatalog &cat, const TSearchTexts &base)
{
    // Langtext writes the article's cache and counts HTML cleanups in the catalog (CntHtml), a
    // counter all articles share: the caches are filled here, one article after the other, on
    // the calling thread. The parallel part below then only reads the filled caches.
    for (const auto &a : cat.Articles)
        cat.Langtext(*a);

    // Both come from the same catalog; should they ever differ, only the common part is joined.
    const qsizetype n = std::min(qsizetype(cat.Articles.size()), base.Count());
    auto store = std::make_shared<TSearchTexts::TStore>();
    struct TNoState
    {
    };
    BuildSegments<TNoState>(*store, n, 128,
                            [&cat](TSegment &seg, TNoState &, qsizetype from, qsizetype to) {
                                for (qsizetype i = from; i < to; ++i)
                                    seg.Append(cat.Articles[size_t(i)]->LangCache, true);
                            });
    store->Joined = n;
    store->Base = base.FStore;
    TSearchTexts texts;
    texts.FStore = std::move(store);
    return texts;
}

// ---------------------------------------------------------------------------------------------
// Filter

QStringList SearchWords(const QString &text)
{
    const QString lower = AsciiLower(TrimCtl(text));
    QStringList words;
    for (QStringView w : QStringView(lower).tokenize(u' ', Qt::SkipEmptyParts))
        words.append(w.toString());
    return words;
}

void FilterArticles(const TDnCatalog &cat, const TSearchTexts &texts, const QStringList &words,
                    std::vector<TDnArticle *> &view)
{
    const qsizetype n = qsizetype(cat.Articles.size());
    view.clear();
    view.reserve(size_t(n));
    if (words.isEmpty()) {
        for (const auto &a : cat.Articles)
            view.push_back(a.get());
        return;
    }
    // Articles without a text (there should be none) never match.
    const qsizetype searched = std::min(n, texts.Count());
    if (searched == 0)
        return;
    const TSearchTexts::TStore &store = *texts.FStore;
    const std::vector<TWord> prepared = PrepareWords(words);
    const qsizetype chunks = (searched + kSegTexts - 1) / kSegTexts;
    std::vector<std::vector<TDnArticle *>> hits(static_cast<size_t>(chunks));
    RunParallel(chunks, [&](qsizetype c) {
        const qsizetype from = c * kSegTexts, to = std::min(searched, from + kSegTexts);
        std::vector<TDnArticle *> &out = hits[size_t(c)];
        for (qsizetype i = from; i < to; ++i)
            if (store.ContainsAll(i, prepared))
                out.push_back(cat.Articles[size_t(i)].get());
    });
    for (const auto &h : hits)
        view.insert(view.end(), h.begin(), h.end());
}

// ---------------------------------------------------------------------------------------------
// Sort

namespace {

int CompareNumbers(double l, bool lHas, double r, bool rHas)
{
    if (lHas != rHas)
        return 0; // decided by the caller, independent of the direction
    const double tolerance = std::max(1e-12, 1e-12 * std::min(std::abs(l), std::abs(r)));
    if (std::abs(l - r) <= tolerance)
        return 0;
    return l < r ? -1 : 1;
}

// Removes the discount marks, so that "10.00 %", "x 0.950" and "+5.00 %" read as numbers. A
// number is what the cells print: an optional sign, digits and at most one decimal point
// (ParseDecimal); no exponent, no blanks, no grouping.
bool ParseSortNumber(QString v, double &n)
{
    v.remove(u" %"_s);
    v.remove(u"x "_s);
    v.remove(u'+');
    return ParseDecimal(v, n);
}

QString SortText(TDnCatalog &cat, TDnArticle &a, TDnCol col)
{
    if (col == dcLangtext)
        return JoinLangtext(cat.Langtext(a));
    return CellValue(cat, a, col, TDnNumberFormat::Invariant(), false, lmLineBreaks);
}

// Sorts on all cores: chunks sorted side by side, then merged pairwise. Merge sorts stay within
// bounds even if the number tolerance made the order intransitive somewhere; since the order
// never calls two different items equal, the result is that of any other sort.
template <typename T, typename Less> void ParallelSort(std::vector<T> &v, const Less &less)
{
    const qsizetype n = qsizetype(v.size());
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    qsizetype chunks = 1;
    while (chunks * 2 <= threads && n / (chunks * 2) >= 16384)
        chunks *= 2;
    if (chunks == 1) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    const auto bound = [&](qsizetype c) { return v.begin() + c * n / chunks; };
    RunParallel(chunks, [&](qsizetype c) { std::stable_sort(bound(c), bound(c + 1), less); });
    std::vector<T> merged(v.size());
    for (qsizetype width = 1; width < chunks; width *= 2) {
        RunParallel(chunks / (2 * width), [&](qsizetype m) {
            const qsizetype c = 2 * m * width;
            std::merge(std::make_move_iterator(bound(c)), std::make_move_iterator(bound(c + width)),
                       std::make_move_iterator(bound(c + width)),
                       std::make_move_iterator(bound(c + 2 * width)),
                       merged.begin() + (bound(c) - v.begin()), less);
        });
        v.swap(merged);
    }
}

struct TNumKey
{
    double N;
    int Idx;
    bool HasN;
};

// A text key, folded to upper case once so that the sort compares plain code units (folding a-z
// to A-Z per unit before comparing is the same order; the tests check both against each other).
// The folded texts lie back to back in one buffer per chunk: one byte per unit for Latin-1 keys,
// UTF-16 for the others.
struct TTextKey
{
    const void *P; // the first unit
    qsizetype Len;
    int Idx;
    bool Wide;

    char16_t Unit(qsizetype i) const
    {
        return Wide ? static_cast<const char16_t *>(P)[i]
                    : char16_t(static_cast<const unsigned char *>(P)[i]);
    }
};

int CompareTextKeys(const TTextKey &l, const TTextKey &r)
{
    const qsizetype n = std::min(l.Len, r.Len);
    if (!l.Wide && !r.Wide) {
        // memcmp compares unsigned bytes: the order of the code units.
        const int c = n > 0 ? std::memcmp(l.P, r.P, size_t(n)) : 0;
        if (c != 0)
            return c;
    } else {
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t a = l.Unit(i), b = r.Unit(i);
            if (a != b)
                return a < b ? -1 : 1;
        }
    }
    return l.Len < r.Len ? -1 : (l.Len > r.Len ? 1 : 0);
}

// The folded keys of one chunk. Offsets first, pointers once the buffers stop growing.
struct TTextKeyChunk
{
    std::string Latin;
    std::u16string Wide;

    void Add(TTextKey &k, QStringView v)
    {
        bool latin = true;
        for (const QChar ch : v)
            latin = latin && ch.unicode() <= 0xFF;
        k.Len = v.size();
        k.Wide = !latin;
        if (latin) {
            k.P = reinterpret_cast<const void *>(std::uintptr_t(Latin.size()));
            for (const QChar ch : v)
                Latin.push_back(char(AsciiUpper(ch).unicode()));
        } else {
            k.P = reinterpret_cast<const void *>(std::uintptr_t(Wide.size()));
            for (const QChar ch : v)
                Wide.push_back(AsciiUpper(ch).unicode());
        }
    }

    void Fix(TTextKey &k) const
    {
        const auto off = reinterpret_cast<std::uintptr_t>(k.P);
        k.P = k.Wide ? static_cast<const void *>(Wide.data() + off)
                     : static_cast<const void *>(Latin.data() + off);
    }
};

} // namespace

int CompareKeys(const TKey &L, const TKey &R, bool Desc, bool Num)
{
    int c;
    if (Num) {
        if (L.HasN != R.HasN)
            return L.HasN ? -1 : 1;
        c = CompareNumbers(L.N, L.HasN, R.N, R.HasN);
    } else {
        if (L.S.isEmpty() != R.S.isEmpty())
            return L.S.isEmpty() ? 1 : -1;
        c = AsciiCompareCI(L.S, R.S);
    }
    if (Desc)
        c = -c;
    return c != 0 ? c : L.Idx - R.Idx;
}

TKey SortKey(TDnCatalog &cat, TDnArticle &a, TDnCol col)
{
    TKey k;
    k.A = &a;
    QString v = SortText(cat, a, col);
    if (NumericCols.Has(col)) {
        double n = 0;
        if (ParseSortNumber(std::move(v), n)) {
            k.N = n;
            k.HasN = true;
        }
    } else {
        k.S = std::move(v);
    }
    return k;
}

void SortArticles(TDnCatalog &cat, std::vector<TDnArticle *> &view, TDnCol col, bool desc)
{
    const qsizetype n = qsizetype(view.size());
    if (n < 2)
        return;
    // Langtext fills caches and counts in the catalog: filled first on this thread, so that the
    // keys read only. The combined text is assembled per call and stays on one thread, as in the
    // export. Every other column only reads the catalog.
    if (col == dcLangtext)
        for (TDnArticle *a : view)
            cat.Langtext(*a);
    constexpr qsizetype chunkSize = 16384;
    const qsizetype chunks = col == dcGesamttext ? 1 : (n + chunkSize - 1) / chunkSize;
    const auto forChunks = [&](const std::function<void(qsizetype, qsizetype, qsizetype)> &work) {
        RunParallel(chunks, [&](qsizetype c) { work(c, c * n / chunks, (c + 1) * n / chunks); });
    };
    std::vector<TDnArticle *> sorted(static_cast<size_t>(n));
    if (NumericCols.Has(col)) {
        std::vector<TNumKey> keys(static_cast<size_t>(n));
        forChunks([&](qsizetype, qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                TNumKey &k = keys[size_t(i)];
                k.Idx = int(i);
                k.N = 0;
                k.HasN = ParseSortNumber(SortText(cat, *view[size_t(i)], col), k.N);
                if (!k.HasN)
                    k.N = 0;
            }
        });
        ParallelSort(keys, [desc](const TNumKey &l, const TNumKey &r) {
            if (l.HasN != r.HasN)
                return l.HasN;
            int c = CompareNumbers(l.N, l.HasN, r.N, r.HasN);
            if (desc)
                c = -c;
            return c != 0 ? c < 0 : l.Idx < r.Idx;
        });
        for (qsizetype i = 0; i < n; ++i)
            sorted[size_t(i)] = view[size_t(keys[size_t(i)].Idx)];
    } else {
        std::vector<TTextKey> keys(static_cast<size_t>(n));
        std::vector<TTextKeyChunk> texts(static_cast<size_t>(chunks));
        forChunks([&](qsizetype c, qsizetype from, qsizetype to) {
            TTextKeyChunk &chunk = texts[size_t(c)];
            for (qsizetype i = from; i < to; ++i) {
                TTextKey &k = keys[size_t(i)];
                k.Idx = int(i);
                chunk.Add(k, SortText(cat, *view[size_t(i)], col));
            }
            for (qsizetype i = from; i < to; ++i)
                chunk.Fix(keys[size_t(i)]);
        });
        ParallelSort(keys, [desc](const TTextKey &l, const TTextKey &r) {
            if ((l.Len == 0) != (r.Len == 0))
                return r.Len == 0;
            int c = CompareTextKeys(l, r);
            if (desc)
                c = -c;
            return c != 0 ? c < 0 : l.Idx < r.Idx;
        });
        for (qsizetype i = 0; i < n; ++i)
            sorted[size_t(i)] = view[size_t(keys[size_t(i)].Idx)];
    }
    view.swap(sorted);
}
