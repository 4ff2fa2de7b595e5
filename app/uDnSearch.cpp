#include "app/uDnSearch.h"

#include "catalog/DnText.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kSep = u'\x01';

// Texts per segment of the store. Every segment but the last is full, so text i lies in
// segment i / kSegTexts; one segment is also one unit of parallel work.
constexpr qsizetype kSegTexts = 16384;

// Runs work(0) … work(chunks - 1) on the global thread pool and waits for all. The first
// exception of a chunk is rethrown here unchanged (QtConcurrent would wrap it), the other chunks
// are skipped once one failed.
void RunParallel(qsizetype chunks, const std::function<void(qsizetype)> &work)
{
    if (chunks <= 1) {
        for (qsizetype i = 0; i < chunks; ++i)
            work(i);
        return;
    }
    std::vector<qsizetype> indices(static_cast<size_t>(chunks));
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    std::exception_ptr error;
    std::mutex errorLock;
    std::atomic<bool> failed{false};
    QtConcurrent::blockingMap(indices, [&](qsizetype i) {
        if (failed.load(std::memory_order_relaxed))
            return;
        try {
            work(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
            failed = true;
        }
    });
    if (error)
        std::rethrow_exception(error);
}

constexpr char16_t LowerUnit(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

constexpr char16_t UpperUnit(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

void LowerInPlace(QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && LowerUnit(p[i]) == p[i])
        ++i;
    if (i == n)
        return; // nothing to fold: no detach
    char16_t *w = reinterpret_cast<char16_t *>(s.data());
    for (; i < n; ++i)
        w[i] = LowerUnit(w[i]);
}

void UpperInPlace(QString &s)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && UpperUnit(p[i]) == p[i])
        ++i;
    if (i == n)
        return;
    char16_t *w = reinterpret_cast<char16_t *>(s.data());
    for (; i < n; ++i)
        w[i] = UpperUnit(w[i]);
}

// ---------------------------------------------------------------------------------------------
// Storage

// Texts back to back: Latin-1 texts as one byte per character in Bytes, the others (a
// character above U+00FF) as a QString each in Wide with no bytes in Bytes.
struct TSegment
{
    std::string Bytes;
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
            return QString::fromLatin1(Bytes.data() + from, to - from);
        const QString *w = FindWide(j);
        return w ? *w : QString();
    }

    void AppendWide(QString text)
    {
        Wide.emplace_back(Count(), std::move(text));
        Ends.push_back(qsizetype(Bytes.size()));
    }

    // Stores the text as given; lower turns ASCII capitals to small letters on the way.
    void Append(QStringView text, bool lower)
    {
        const size_t start = Bytes.size();
        Bytes.resize(start + size_t(text.size()));
        char *out = Bytes.data() + start;
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c > 0xFF) {
                Bytes.resize(start);
                QString copy = text.toString();
                if (lower)
                    LowerInPlace(copy);
                AppendWide(std::move(copy));
                return;
            }
            *out++ = char(lower ? LowerUnit(c) : c);
        }
        Ends.push_back(qsizetype(Bytes.size()));
    }

    // The parts of one text: appended without any copy when all of them are Latin-1.
    template <size_t N> void AppendParts(const QStringView (&parts)[N])
    {
        qsizetype total = 0;
        for (QStringView p : parts)
            total += p.size();
        const size_t start = Bytes.size();
        Bytes.resize(start + size_t(total));
        char *out = Bytes.data() + start;
        for (QStringView p : parts)
            for (const QChar ch : p) {
                const char16_t c = ch.unicode();
                if (c > 0xFF) {
                    Bytes.resize(start);
                    QString text;
                    text.reserve(total);
                    for (QStringView q : parts)
                        text += q;
                    LowerInPlace(text);
                    AppendWide(std::move(text));
                    return;
                }
                *out++ = char(LowerUnit(c));
            }
        Ends.push_back(qsizetype(Bytes.size()));
    }

    void Finish() { Bytes.shrink_to_fit(); }

    qsizetype ByteSize() const
    {
        qsizetype n =
            qsizetype(sizeof(TSegment) + Bytes.capacity() + Ends.capacity() * sizeof(qsizetype) +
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
        return w.Latin && (w.L.empty() || memmem(seg.Bytes.data() + from, size_t(to - from),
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

namespace {

// The parts of the search text of one article with the separators between them: U+0001
// between fields, a blank inside the second field. Views into the article and the derived texts
// held here, so it is used where it is made.
struct TSearchParts
{
    QString Kt, WgText, HwgText;
    QStringView Parts[25];

    TSearchParts(const TDnCatalog &cat, const TDnArticle &a)
        : Kt(a.Kurztext()), WgText(cat.WGText(a)), HwgText(cat.HWGText(a))
    {
        static constexpr char16_t sep[] = {kSep, 0};
        const QStringView s(sep);
        const QStringView parts[] = {
            a.ArtNr,     s, a.Kurztext1,  u" ", a.Kurztext2,  s, Kt,         s, a.EAN,      s,
            a.Matchcode, s, a.Hersteller, s,    a.HerstArtNr, s, a.HerstTyp, s, a.AltArtNr, s,
            a.WG,        s, WgText,       s,    HwgText};
        std::copy(std::begin(parts), std::end(parts), std::begin(Parts));
    }
    TSearchParts(const TSearchParts &) = delete;
    TSearchParts &operator=(const TSearchParts &) = delete;
};

} // namespace

QString BuildSearchText(const TDnCatalog &cat, const TDnArticle &a)
{
    const TSearchParts p(cat, a);
    qsizetype total = 0;
    for (QStringView part : p.Parts)
        total += part.size();
    QString r;
    r.reserve(total);
    for (QStringView part : p.Parts)
        r += part;
    LowerInPlace(r);
    return r;
}

// Kurztext, WGText and HWGText are const, read the article and the catalog's group tables only
// (constFind/value on const hashes, which never detach) and write nothing: safe on all cores.
TSearchTexts BuildSearchTexts(const TDnCatalog &cat)
{
    const qsizetype n = qsizetype(cat.Articles.size());
    auto store = std::make_shared<TSearchTexts::TStore>();
    store->Segs.resize(size_t((n + kSegTexts - 1) / kSegTexts));
    RunParallel(qsizetype(store->Segs.size()), [&](qsizetype s) {
        TSegment &seg = store->Segs[size_t(s)];
        const qsizetype from = s * kSegTexts, to = std::min(n, from + kSegTexts);
        seg.Ends.reserve(size_t(to - from));
        seg.Bytes.reserve(size_t(to - from) * 192);
        for (qsizetype i = from; i < to; ++i) {
            const TSearchParts p(cat, *cat.Articles[size_t(i)]);
            seg.AppendParts(p.Parts);
        }
        seg.Finish();
    });
    store->N = n;
    TSearchTexts texts;
    texts.FStore = std::move(store);
    return texts;
}

TSearchTexts BuildLangSearchTexts(TDnCatalog &cat, const TSearchTexts &base)
{
    // Langtext writes the article's cache and counts HTML cleanups in the catalog (CntHtml), a
    // counter all articles share: the caches are filled here, one article after the other, on
    // the calling thread. The parallel part below then only reads filled caches (Langtext
    // returns LangCache as soon as LangDone is set).
    for (const auto &a : cat.Articles)
        cat.Langtext(*a);

    // Both come from the same catalog; should they ever differ, only the common part is joined.
    const qsizetype n = std::min(qsizetype(cat.Articles.size()), base.Count());
    auto store = std::make_shared<TSearchTexts::TStore>();
    store->Segs.resize(size_t((n + kSegTexts - 1) / kSegTexts));
    RunParallel(qsizetype(store->Segs.size()), [&](qsizetype s) {
        TSegment &seg = store->Segs[size_t(s)];
        const qsizetype from = s * kSegTexts, to = std::min(n, from + kSegTexts);
        seg.Ends.reserve(size_t(to - from));
        for (qsizetype i = from; i < to; ++i)
            seg.Append(cat.Articles[size_t(i)]->LangCache, true);
        seg.Finish();
    });
    store->N = n;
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

// The code units compared with a-z taken as A-Z, the shorter text first when it is a prefix.
int CompareFoldingCase(QStringView l, QStringView r)
{
    const qsizetype n = std::min(l.size(), r.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = UpperUnit(l[i].unicode()), b = UpperUnit(r[i].unicode());
        if (a != b)
            return a < b ? -1 : 1;
    }
    return l.size() < r.size() ? -1 : (l.size() > r.size() ? 1 : 0);
}

// Removes the discount marks, so that "10.00 %", "x 0.950" and "+5.00 %" read as numbers.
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

struct TNumKey
{
    double N;
    int Idx;
    bool HasN;
};

// Text keys are folded to upper case once, so the sort compares plain code units: folding a-z
// to A-Z per unit before comparing is the same order (the tests check both against each other).
struct TTextKey
{
    QString S;
    int Idx;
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
        c = CompareFoldingCase(L.S, R.S);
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
    const auto forChunks = [&](const std::function<void(qsizetype, qsizetype)> &work) {
        RunParallel(chunks, [&](qsizetype c) {
            const qsizetype from = c * n / chunks, to = (c + 1) * n / chunks;
            work(from, to);
        });
    };
    // Stable sort: a merge sort stays within bounds even if the number tolerance made the order
    // intransitive somewhere; with the Idx tie-break its result equals any other sort's.
    std::vector<TDnArticle *> sorted(static_cast<size_t>(n));
    if (NumericCols.Has(col)) {
        std::vector<TNumKey> keys(static_cast<size_t>(n));
        forChunks([&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                TNumKey &k = keys[size_t(i)];
                k.Idx = int(i);
                k.N = 0;
                k.HasN = ParseSortNumber(SortText(cat, *view[size_t(i)], col), k.N);
                if (!k.HasN)
                    k.N = 0;
            }
        });
        std::stable_sort(keys.begin(), keys.end(), [desc](const TNumKey &l, const TNumKey &r) {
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
        forChunks([&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                TTextKey &k = keys[size_t(i)];
                k.Idx = int(i);
                k.S = SortText(cat, *view[size_t(i)], col);
                UpperInPlace(k.S);
            }
        });
        std::stable_sort(keys.begin(), keys.end(), [desc](const TTextKey &l, const TTextKey &r) {
            if (l.S.isEmpty() != r.S.isEmpty())
                return r.S.isEmpty();
            int c = QStringView(l.S).compare(QStringView(r.S));
            if (desc)
                c = -c;
            return c != 0 ? c < 0 : l.Idx < r.Idx;
        });
        for (qsizetype i = 0; i < n; ++i)
            sorted[size_t(i)] = view[size_t(keys[size_t(i)].Idx)];
    }
    view.swap(sorted);
}
