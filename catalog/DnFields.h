// Field values of DATANORM records: cutting a line into fields, reading prices, discounts and
// price units, and assigning fields to an article by the record's mode letter.
#pragma once

#include "catalog/DatanormModel.h"
#include "catalog/DnText.h"

#include <QVarLengthArray>

// A record line cut at every ";" (no quoting); field 0 is the record letter.
using TDnFields = QVarLengthArray<QStringView, 40>;
void SplitFields(QStringView line, TDnFields &fields);

// Field index exactly as cut; empty beyond the end.
inline QStringView RawField(const TDnFields &fields, qsizetype index) noexcept
{
    return index >= 0 && index < fields.size() ? fields[index] : QStringView();
}
// Field index trimmed; empty beyond the end.
inline QStringView FieldView(const TDnFields &fields, qsizetype index) noexcept
{
    return TrimCtl(RawField(fields, index));
}
QString FieldAt(const TDnFields &fields, qsizetype index);

// A price: decimal with "," or ".", or a whole number with two implied decimals.
bool ParsePrice(QStringView text, double &value) noexcept;
// One discount (kind 1 percent off, 2 factor, 3 percent surcharge). Text stays empty.
bool ParseRabatt(QStringView kindText, QStringView valueText, TDnRabatt &r);
// Price unit 1, 10, 100 or 1000 from a DATANORM 4 or 5 code.
int PriceUnitFactor(QStringView code, TDnFormat format) noexcept;
// Short text 1 and 2 are one text broken across the two fields.
bool IsKurztextSplit(QStringView k1, QStringView k2) noexcept;
// "1" → "Lagerartikel", "2" → "Bestellartikel"; anything else stays.
void LagerText(TDnArticle &a);

// What the per-record operations share while one line is processed.
struct TDnRecordContext
{
    TDnCatalog *Cat = nullptr;
    TDnFields Fields;
    QChar Mode = u'N';
    QChar Letter;
    QList<TDnRabatt> Rabatte; // the discount list of a price record

    QStringView Raw(qsizetype i) const noexcept { return RawField(Fields, i); }
    QStringView Field(qsizetype i) const noexcept { return FieldView(Fields, i); }
    QString FieldStr(qsizetype i) const { return Field(i).toString(); }
    // The trimmed field as a shared copy (for values that repeat across articles).
    QString FieldShared(qsizetype i) const { return Cat->Intern(Field(i)); }
    // The same through the small table of recent values (for values that repeat nearby).
    QString FieldRecent(qsizetype i) const { return Cat->ShareRecent(Field(i)); }
    QString &RecentSlot(QStringView value) const { return Cat->RecentSlot(value); }
};

// The texts an article keeps for itself (short texts, numbers) in one allocation instead of one
// each: every value is an ordinary QString over its own part of a shared buffer, terminated like
// any other and copied on its first change while another part is alive. A million articles save
// a heap block per field.
class TDnFieldPack
{
public:
    // Queues value for target; an empty value is assigned at once. A slot of the table of recent
    // values, when given, gets the value too once it is assigned.
    void Add(QString &target, QStringView value, QString *recentSlot = nullptr);
    // Assigns the queued values.
    void Flush();

private:
    struct TItem
    {
        QString *Target;
        QStringView Value;
        QString *Slot;
    };
    QVarLengthArray<TItem, 16> FItems;
};

// Assigns field index to target, except in change mode (A) when the raw field is empty.
void SetField(TDnRecordContext &ctx, QString &target, qsizetype index);
// The same through a pack (assigned on its Flush).
void SetFieldPacked(TDnRecordContext &ctx, TDnFieldPack &pack, QString &target, qsizetype index);
// The recent value when it is the same, else through the pack (and then the recent value).
void SetFieldRecentPacked(TDnRecordContext &ctx, TDnFieldPack &pack, QString &target,
                          qsizetype index);
// The same, with the value shared through the catalog's table of equal values.
void SetFieldShared(TDnRecordContext &ctx, QString &target, qsizetype index);
// The same through the table of recent values (for values that often repeat nearby).
void SetFieldRecent(TDnRecordContext &ctx, QString &target, qsizetype index);
// SetField, then a target of exactly "0" becomes empty.
void SetFieldNoZero(TDnRecordContext &ctx, QString &target, qsizetype index);
// Field index, or "1" when it is empty.
QString FieldOrOne(const TDnRecordContext &ctx, qsizetype index);
// ParseRabatt; on success the discount is appended to the context's discount list.
void AddArtRabatt(TDnRecordContext &ctx, QStringView kindText, QStringView valueText);

// Operations of the record parser on text blocks and D entries (they use the catalog's run state).
void StartTextBlock(TDnRecordContext &ctx, TDnTextStore &store, QStringView key);
TDnArticle *ArticleForDRecord(TDnRecordContext &ctx, const QString &number);
void AddDEntry(TDnRecordContext &ctx, TDnArticle &a, QStringView numberText, QStringView kindText,
               QStringView keyText, QStringView text);
