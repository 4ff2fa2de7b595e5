/*
 * Splits DATANORM record lines into fields and turns field text into prices, discounts, price
 * units and article values. SplitFields yields views into the line, so the line must outlive the
 * field list. The SetField helpers copy a field into an article member through the record context,
 * either directly, as a shared or recent copy, or deferred through a TDnFieldPack. Packed targets
 * and values must stay valid until Flush, which puts all pending values into one common buffer and
 * then updates the recent-value slots. In mode A an empty raw field leaves the target untouched in
 * every SetField helper.
 */
#include "catalog/DnFields.h"

#include "catalog/DnText.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::Literals::StringLiterals;

void SplitFields(QStringView line, TDnFields &fields)
{
    // Eight characters at a time: most of a record is field text, not separators.
    fields.clear();
    const char16_t *const d = line.utf16();
    const qsizetype n = line.size();
    qsizetype start = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i semi = _mm_set1_epi16(u';');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        // cmpeq sets a 16-bit lane to all ones for each ';', and movemask turns that into two
        // adjacent mask bits per lane, so ctz halved is the lane: a ';' at d[i+3] sets bits 6 and
        // 7, giving at = i+3.
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, semi)));
        while (mask) {
            const qsizetype at = i + (__builtin_ctz(mask) >> 1);
            fields.append(line.sliced(start, at - start));
            start = at + 1;
            mask &= mask - 1; // both bytes of the found character
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i) {
        if (d[i] == u';') {
            fields.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The text after the last separator is always a field: n separators give n+1 fields, and an
    // empty line gives one empty field.
    fields.append(line.sliced(start));
}

QString FieldAt(const TDnFields &fields, qsizetype index)
{
    // Returns an owned copy, which stays valid after the line is gone.
    return FieldView(fields, index).toString();
}

bool ParsePrice(QStringView text, double &value) noexcept
{
    value = 0;
    const QStringView t = TrimCtl(text);
    if (t.isEmpty())
        return false;
    // Three notations: a point alone marks decimals, any comma is a decimal comma, and no
    // separator means two implied decimals.
    bool comma = false, point = false;
    for (const QChar c : t) {
        comma = comma || c == u',';
        point = point || c == u'.';
    }
    if (point && !comma)
        return ParseDecimal(t, value);
    if (comma) {
        // Commas become points in a copy, held on the stack up to 32 characters, so '12,50' is
        // read as '12.50', giving 12.5.
        QVarLengthArray<QChar, 32> buf(t.begin(), t.end());
        for (QChar &c : buf)
            if (c == u',')
                c = u'.';
        return ParseDecimal(QStringView(buf.data(), buf.size()), value);
    }
    std::int64_t whole = 0;
    if (!ParseInt64(t, whole))
        return false;
    // Example: '1250' gives 12.50.
    value = double(whole) / 100.0;
    return true;
}

bool ParseRabatt(QStringView kindText, QStringView valueText, TDnRabatt &r)
{
    // r is reset first, so a failed parse carries no value from an earlier discount.
    r = TDnRabatt();
    r.Kz = ToIntDef(TrimCtl(kindText), 0);
    bool ok = (r.Kz == 1 || r.Kz == 2 || r.Kz == 3) && ParsePrice(valueText, r.Wert);
    // ParsePrice has already divided by 100, and one more division by 10 makes three decimals:
    // '1250' gives 12.5, then 1.25.
    if (ok && r.Kz == 2 && !valueText.contains(u',') && !valueText.contains(u'.'))
        r.Wert /= 10; // a whole-number factor has three implied decimals
    // A factor of zero or below is refused; the percentage kinds may still be zero.
    if (ok && r.Kz == 2 && r.Wert <= 0)
        ok = false;
    return ok;
}

int PriceUnitFactor(QStringView code, TDnFormat format) noexcept
{
    const int n = ToIntDef(TrimCtl(code), 0);
    // DN5 accepts the short codes 2 and 3 as well as the literal factors 10, 100 and 1000; code 1
    // or any other value means factor 1.
    if (format == dfDN5) {
        switch (n) {
        case 10:
            return 10;
        case 2:
        case 100:
            return 100;
        case 3:
        case 1000:
            return 1000;
        default:
            return 1;
        }
    }
    // DN4 knows only the codes 1 to 3, so '2' gives 100; anything else, including an unparsable
    // code, gives 1.
    switch (n) {
    case 1:
        return 10;
    case 2:
        return 100;
    case 3:
        return 1000;
    default:
        return 1;
    }
}

bool IsKurztextSplit(QStringView k1, QStringView k2) noexcept
{
    // True when short text 1 still has at least 40 characters after RightTrimCtl and text 2
    // carries on without a leading blank, so the two fields read as one broken text.
    return RightTrimCtl(k1).size() >= 40 && !k2.isEmpty() && k2[0] != u' ';
}

void LagerText(TDnArticle &a)
{
    // Only the codes '1' and '2' are replaced; any other value, including one already replaced,
    // stays as it is.
    if (a.Lager == u"1"_s)
        a.Lager = u"Lagerartikel"_s;
    else if (a.Lager == u"2"_s)
        a.Lager = u"Bestellartikel"_s;
}

void SetField(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldStr(index);
}

void TDnFieldPack::Add(QString &target, QStringView value, QString *recentSlot)
{
    // An empty value is stored at once because it needs no buffer space; non-empty views wait for
    // Flush, and the view and the target must stay valid until then.
    if (value.isEmpty())
        target = value.toString();
    else
        FItems.append(TItem{&target, value, recentSlot});
}

void TDnFieldPack::Flush()
{
    // A single value gets its own string, so no common buffer is set up.
    if (FItems.size() == 1) {
        *FItems.front().Target = FItems.front().Value.toString();
    } else if (!FItems.isEmpty()) {
        // Each part takes its length plus one terminating null: 'ab' and 'cde' need 7 units,
        // placed at offsets 0 and 3.
        qsizetype total = 0;
        for (const TItem &item : std::as_const(FItems))
            total += item.Value.size() + 1;
        const auto [header, data] = QTypedArrayData<char16_t>::allocate(total);
        if (!header)
            throw std::bad_alloc();
        // The buffer holds one reference per part; the last part to go frees it.
        for (qsizetype i = 1; i < FItems.size(); ++i)
            header->ref();
        char16_t *p = data;
        for (const TItem &item : std::as_const(FItems)) {
            const qsizetype n = item.Value.size();
            std::memcpy(p, item.Value.utf16(), size_t(n) * sizeof(char16_t));
            p[n] = u'\0';
            *item.Target = QString(QString::DataPointer(header, p, n));
            p += n + 1;
        }
    }
    // The slots are written after the targets, so the recent table shares the new buffer part
    // rather than copying the viewed characters.
    for (const TItem &item : std::as_const(FItems))
        if (item.Slot)
            *item.Slot = *item.Target;
    FItems.clear();
}

void SetFieldPacked(TDnRecordContext &ctx, TDnFieldPack &pack, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    pack.Add(target, ctx.Field(index));
}

void SetFieldRecentPacked(TDnRecordContext &ctx, TDnFieldPack &pack, QString &target,
                          qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    const QStringView value = ctx.Field(index);
    if (value.isEmpty()) {
        // An empty value clears the target directly and stays out of the slot table.
        target = QString();
        return;
    }
    QString &slot = ctx.RecentSlot(value);
    // A slot already holding the value is shared at once; otherwise the value is packed, and Flush
    // stores the result into this slot.
    if (QStringView(slot) == value)
        target = slot;
    else
        pack.Add(target, value, &slot);
}

void SetFieldShared(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldShared(index);
}

void SetFieldRecent(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    if (ctx.Mode == u'A' && ctx.Raw(index).isEmpty())
        return;
    target = ctx.FieldRecent(index);
}

void SetFieldNoZero(TDnRecordContext &ctx, QString &target, qsizetype index)
{
    SetFieldShared(ctx, target, index);
    // A field of just '0' counts as no value.
    if (target == u"0"_s)
        target.clear();
}

QString FieldOrOne(const TDnRecordContext &ctx, qsizetype index)
{
    const QStringView f = ctx.Field(index);
    // An empty field defaults to '1'.
    return f.isEmpty() ? u"1"_s : f.toString();
}

void AddArtRabatt(TDnRecordContext &ctx, QStringView kindText, QStringView valueText)
{
    TDnRabatt r;
    // An invalid kind, an unparsable value or a non-positive factor is dropped without a log
    // entry.
    if (ParseRabatt(kindText, valueText, r))
        ctx.Rabatte.append(r);
}
