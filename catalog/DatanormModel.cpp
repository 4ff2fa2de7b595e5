#include "catalog/DatanormModel.h"

#include <cstring>

QString TDnArticle::Kurztext() const
{
    if (!Kurztext1.isEmpty() && !Kurztext2.isEmpty() && !KtJoin)
        return Kurztext1 + u' ' + Kurztext2;
    return Kurztext1 + Kurztext2;
}

TDnCatalog::TDnCatalog() = default;

// Members go in reverse order of declaration: the lookup tables first, the articles last.
TDnCatalog::~TDnCatalog() = default;

namespace {

// A quick hash of a short value for the reader's tables of recent values: a slot clash only
// costs a copy, so it need not resist chosen input the way Qt's keyed hash does.
size_t QuickHash(QStringView s) noexcept
{
    const char *p = reinterpret_cast<const char *>(s.utf16());
    size_t n = size_t(s.size()) * sizeof(char16_t);
    quint64 h = 0x9E3779B97F4A7C15ULL ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
    }
    if (n) {
        quint64 w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * 0x94D049BB133111EBULL;
    }
    h ^= h >> 32;
    return size_t(h);
}

} // namespace

QString TDnCatalog::Intern(QStringView value)
{
    constexpr size_t kFront = 4096;
    if (value.isEmpty())
        return {};
    if (!FInternFront)
        FInternFront = std::make_unique<QString[]>(kFront);
    QString &front = FInternFront[QuickHash(value) & (kFront - 1)];
    if (QStringView(front) == value)
        return front;
    const auto it = FIntern.constFind(value);
    if (it != FIntern.cend()) {
        front = *it;
        return front;
    }
    QString copy = value.toString();
    FIntern.insert(QStringView(copy), copy);
    front = copy;
    return copy;
}

QString &TDnCatalog::RecentSlot(QStringView value)
{
    constexpr size_t kSlots = 8192;
    if (!FRecent)
        FRecent = std::make_unique<QString[]>(kSlots);
    return FRecent[QuickHash(value) & (kSlots - 1)];
}

QString TDnCatalog::ShareRecent(QStringView value)
{
    if (value.isEmpty())
        return {};
    QString &slot = RecentSlot(value);
    if (QStringView(slot) != value)
        slot = value.toString();
    return slot;
}
