// The in-memory DATANORM catalog: articles, text blocks, group and discount tables, the sources
// read and the read log, plus the reader that fills it (DATANORM 4 and 5, loose or zipped).
#pragma once

#include "catalog/DnCodepage.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The one exception type of the project: a German message for the user.
class EDnError : public std::exception
{
public:
    explicit EDnError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const noexcept { return FMessage; }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

enum TDnFormat { dfUnknown, dfDN4, dfDN5 };

// Progress callback: percentage 0..100 and a message; called on the loading thread.
using TDnProgress = std::function<void(int, const QString &)>;

struct TDnLine
{
    int No = 0;
    QString Text;
};

struct TDnDEntry
{
    int No = 0;
    QChar Kz = u'F';
    QString Key;
    QString Text;
};

struct TDnRabatt
{
    int Kz = 0; // 1 percent off, 2 factor, 3 percent surcharge
    double Wert = 0;
    QString Text;
};

struct TDnSourceInfo
{
    QString Name;
    TDnFormat Format = dfUnknown;
    TDnCodepage Codepage = cpDos850;
    QString Datum;
    QString Lieferant;
    QString Info;
    int Records = 0;
    int EndCount = 0;
};

class TDnArticle
{
public:
    explicit TDnArticle(QString artNr = {}) : ArtNr(std::move(artNr)) {}
    virtual ~TDnArticle() = default;
    TDnArticle(const TDnArticle &) = delete;
    TDnArticle &operator=(const TDnArticle &) = delete;

    // Short text 1 and 2 joined: with a blank between them unless KtJoin says they are one
    // text broken across the two fields.
    QString Kurztext() const;

    QString ArtNr;
    QString Kurztext1;
    QString Kurztext2;
    QString Textkz;
    QString ME;
    int PE = 1;
    // The flags sit beside the small numbers: a million objects are smaller without padding.
    bool KtJoin = false;
    bool LangDone = false;
    double Listenpreis = 0;
    double Nettopreis = 0;
    double UVP = 0;
    bool HasListe = false;
    bool HasNetto = false;
    bool HasUVP = false;
    bool Deleted = false;
    int LastPK = 0;
    QString PreisHinweis;
    QList<TDnRabatt> ArtRabatt;
    QString RabGr;
    QString HWG;
    QString WG;
    QString LangtextKey;
    QString Matchcode;
    QString AltKurz;
    QString AltArtNr;
    QString Katalogseite;
    QString EAN;
    QString Anbindung;
    QString Kostenart;
    QString VPE;
    QString Lager;
    QString RefKurz;
    QString Hersteller;
    QString HerstArtNr;
    QString HerstTyp;
    QString RefArtNr;
    QString BildKey;
    std::unique_ptr<QList<TDnDEntry>> DLines; // absent until the first D entry
    QString LangCache;
};

using TDnLines = QList<TDnLine>;
using TDnTextStore = QHash<QString, TDnLines>;

struct TDnRecordContext; // catalog/DnFields.h
class TDnFieldPack;      // catalog/DnFields.h
struct TSrc;             // catalog/DnReader.h

struct TDnCatalogTestAccess; // tests/CatalogTestAccess.h: the tests' way to the private steps

class TDnCatalog
{
public:
    TDnCatalog();
    virtual ~TDnCatalog();
    TDnCatalog(const TDnCatalog &) = delete;
    TDnCatalog &operator=(const TDnCatalog &) = delete;

    // Reads a delivery (loose files and ZIP archives) into this fresh catalog. Throws EDnError
    // when a file or archive cannot be read.
    void LoadFiles(const QStringList &files, const TDnProgress &progress = {});

    // Long texts (assembled once per article and cached in it) and the combined text.
    QString Langtext(TDnArticle &a);
    QString Gesamttext(const TDnArticle &a) const;

    // Derived values.
    QList<TDnRabatt> Rabatte(const TDnArticle &a) const;
    bool FindRabatt(const TDnArticle &a, TDnRabatt &r) const;
    QString HWGText(const TDnArticle &a) const;
    QString WGText(const TDnArticle &a) const;
    bool Einkaufspreis(const TDnArticle &a, double &price) const;
    QString BildName(const TDnArticle &a) const;
    QString FormatName() const;
    QString Einheit(const TDnArticle &a) const;
    int CountWG() const;
    int CountRabatt() const;

    std::vector<std::unique_ptr<TDnArticle>> Articles;
    QList<TDnSourceInfo> Sources;
    QStringList Log;
    TDnFormat Format = dfUnknown;
    QString Lieferant;
    QString Datum;
    QString Waehrung = QStringLiteral("EUR");
    QString Info;
    int CntPreise = 0;
    int CntPreiseOhneArtikel = 0;
    int CntRepaired = 0;
    int CntDeleted = 0;
    int CntTextLines = 0;
    int CntRenamed = 0;
    int CntHtml = 0;

private:
    friend struct TDnRecordContext;
    friend struct TDnCatalogTestAccess;
    friend void StartTextBlock(TDnRecordContext &ctx, TDnTextStore &store, QStringView key);
    friend TDnArticle *ArticleForDRecord(TDnRecordContext &ctx, const QString &number);
    friend void AddDEntry(TDnRecordContext &ctx, TDnArticle &a, QStringView numberText,
                          QStringView kindText, QStringView keyText, QStringView text);

    // Loading steps: read the ordered sources, drop deleted articles, take the header values from
    // the sources, put the summary lines in front of the read log.
    void ReadSources(std::vector<TSrc> &sources, const TDnProgress &progress);
    void RemoveDeleted();
    void TakeHeaderValues();
    void WriteSummaryLog();

    // Reading (one source, one record, the header record).
    void ReadSource(const QString &name, const QByteArray &data, const TDnProgress &progress,
                    int from, int to);
    void ParseRecord(TDnFormat format, QStringView line, TDnSourceInfo &info);
    void ParseRecordDN5(TDnRecordContext &ctx, TDnSourceInfo &info);
    void ParseRecordDN4(TDnRecordContext &ctx);
    void ParseVorlauf(QStringView line, TDnSourceInfo &info);

    // Articles, prices and text blocks.
    TDnArticle *GetArticle(const QString &number, QChar mode);
    void RenameArticle(const QString &oldNumber, const QString &newNumber);
    void SetPrice(TDnArticle *a, QStringView kindText, QStringView priceText);
    void AddTextLine(TDnTextStore &store, QStringView key, int number, QStringView text);
    // Ends the run of records of one text block (its list is trimmed to its size).
    void EndTextBlock();

    // Long-text assembly.
    QStringList GetTextLines(const TDnTextStore &store, const QString &key) const;
    void CollectLangtext(const TDnArticle &a, QStringList &blockLines,
                         QStringList &entryLines) const;
    // Joins the lines into one text, HTML cleaned; htmlCleaned tells whether the cleanup ran
    // (Langtext counts that in CntHtml, Gesamttext does not).
    QString JoinLines(QStringList &lines, bool &htmlCleaned) const;

    // Equal values (units, groups, manufacturers…) repeat across a million articles: one shared
    // copy each keeps the catalog near the size of its distinct data.
    QString Intern(QStringView value);
    // Values that often repeat nearby (text lines of article variants, match codes, keys): a
    // small table of recent values shares them without keeping every distinct value alive.
    QString ShareRecent(QStringView value);
    // ShareRecent's slot for a value (holding it or another one).
    QString &RecentSlot(QStringView value);
    // The article of a record whose texts go into a pack: a new article's number joins the pack
    // (added is set), and the caller enters it in the index once the pack is flushed.
    TDnArticle *FindOrAddArticle(QStringView number, QChar mode, TDnFieldPack &pack, bool &added);
    // The live article of a price record's number, or null.
    TDnArticle *FindPricedArticle(QStringView number);

    QHash<QString, TDnArticle *> FIndex;
    TDnTextStore FTexts;
    TDnTextStore FEBlocks;
    QHash<QString, QString> FHWG;
    QHash<QString, QString> FWG;
    QHash<QString, TDnRabatt> FRabatt;
    QHash<QString, QString> FBilder;
    QMap<QChar, int> FUnknown; // ordered by letter, so the log lines come in a fixed order
    QString FLastDArt;
    QString FLastTKey;
    // The list of the block whose records are running: the following lines of the block go
    // there without a lookup. Reset whenever the stores change otherwise.
    TDnLines *FLastLines = nullptr;
    size_t FPriceNext = 0; // where FindPricedArticle looks first
    // Keys view the characters of their values, so a lookup needs no copy.
    QHash<QStringView, QString> FIntern;
    std::unique_ptr<QString[]> FRecent; // ShareRecent's slots, allocated on first use
    // Intern's front: the values found last, by a quick hash, so that most lookups neither
    // hash with Qt's keyed hash nor search the table.
    std::unique_ptr<QString[]> FInternFront;
};

// The opened file plus its companions from the same folder (DATANORM/DATPREIS files).
QStringList FindRelatedFiles(const QString &path);

// HTML cleanup of long texts.
bool HasHtml(const QString &text);
QString HtmlToText(const QString &text);
