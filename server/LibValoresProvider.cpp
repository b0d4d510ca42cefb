/*
 * Translates between the client link's types and values and the database layer's fields and
 * parameters. Client parameters and delta values go into statement parameters by their declared
 * type, and a query's fields and nested details are described as packet columns. Three further
 * functions reduce a key to the same TChaveLida form whether it comes from a field, a parameter or
 * a delta, so that keys from different sources can be compared as numbers. Detail queries are
 * found through their shared parent object and their data source, so queries that belong together
 * need the same parent.
 */
#include "server/LibValoresProvider.h"
#include "platform/core/DateTime.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Query.h"
#include "platform/firebird/Transaction.h"
#include "server/LibComandosPreparados.h"
#include <cmath>

using namespace Qt::StringLiterals;

// Only the database layer is used here: its field, parameter and type names need no prefix.
using namespace fb;

namespace {

// The switch has no default, so a compiler that checks enum switches can point at a type added
// later without a mapping here.
int TipoDoCampo(TFieldType t) {
    switch (t) {
    case TFieldType::ftSmallint:
        return TipoCampo::Smallint;
    case TFieldType::ftInteger:
        return TipoCampo::Integer;
    case TFieldType::ftLargeint:
        return TipoCampo::Largeint;
    case TFieldType::ftFloat:
        return TipoCampo::Float;
    case TFieldType::ftBCD:
        return TipoCampo::BCD;
    case TFieldType::ftCurrency:
        return TipoCampo::Currency;
    case TFieldType::ftString:
        return TipoCampo::String;
    case TFieldType::ftFixedChar:
        return TipoCampo::FixedChar;
    case TFieldType::ftDate:
        return TipoCampo::Date;
    case TFieldType::ftTime:
        return TipoCampo::Time;
    case TFieldType::ftDateTime:
        return TipoCampo::DateTime;
    case TFieldType::ftMemo:
        return TipoCampo::Memo;
    case TFieldType::ftBlob:
        return TipoCampo::Blob;
    case TFieldType::ftBoolean:
        return TipoCampo::Boolean;
    case TFieldType::ftUnknown:
        break;
    }
    return TipoCampo::Unknown;
}

// The reverse of TipoDoCampo. The number comes from outside the enum, so the default is needed: a
// type without a parameter form, such as DataSet, becomes ftUnknown.
TFieldType TipoDoParametro(int t) {
    switch (t) {
    case TipoCampo::Smallint:
        return TFieldType::ftSmallint;
    case TipoCampo::Integer:
        return TFieldType::ftInteger;
    case TipoCampo::Largeint:
        return TFieldType::ftLargeint;
    case TipoCampo::Boolean:
        return TFieldType::ftBoolean;
    case TipoCampo::Float:
        return TFieldType::ftFloat;
    case TipoCampo::Currency:
        return TFieldType::ftCurrency;
    case TipoCampo::BCD:
        return TFieldType::ftBCD;
    case TipoCampo::String:
        return TFieldType::ftString;
    case TipoCampo::FixedChar:
        return TFieldType::ftFixedChar;
    case TipoCampo::Date:
        return TFieldType::ftDate;
    case TipoCampo::Time:
        return TFieldType::ftTime;
    case TipoCampo::DateTime:
        return TFieldType::ftDateTime;
    case TipoCampo::Memo:
        return TFieldType::ftMemo;
    case TipoCampo::Blob:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftUnknown;
    }
}

// A client's value into a statement parameter, by the type the client gave it.
// A date, time or date-time as the link carries it (its ISO text, or a QDate, QTime, QDateTime) or
// as a number of days: such a value read as a number would be 0, the empty date, and switch a
// filter's bound off.
TDateTime DataHoraDoValor(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return FromQDate(v.toDate());
    case QMetaType::QDateTime:
        return FromQDateTime(v.toDateTime());
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
    }
    case QMetaType::QString: {
        // The link writes a date as its ISO text.
        const QString texto = v.toString().trimmed();
        const QDate d = QDate::fromString(texto, Qt::ISODate);
        if (d.isValid()) return FromQDate(d);
        const QDateTime dt = QDateTime::fromString(texto, Qt::ISODate);
        if (dt.isValid()) return FromQDateTime(dt);
        return v.toDouble();
    }
    default:
        return v.toDouble();
    }
}

// The type is set before the null test, so a null parameter is given its type as well.
void AtribuiValor(TParam& p, int tipo, const QVariant& v) {
    p.SetDataType(TipoDoParametro(tipo));
    if (!v.isValid() || v.isNull()) {
        p.Clear();
        return;
    }
    // A value that already is a Currency goes over directly, whatever tipo says, with no detour
    // through text or double.
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        p.SetAsCurrency(v.value<Currency>());
        return;
    }
    switch (tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.toLongLong());
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.toBool());
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.toDouble());
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        // The decimal text is tried first because a double cannot hold most decimal fractions
        // exactly; the double is the fallback for text that Currency does not accept.
        const auto c = Currency::FromString(v.toString());
        if (c)
            p.SetAsCurrency(*c);
        else
            p.SetAsFloat(v.toDouble());
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(DataHoraDoValor(v));
        break;
    case TipoCampo::Time:
        p.SetAsTime(DataHoraDoValor(v));
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(DataHoraDoValor(v));
        break;
    case TipoCampo::String:
    case TipoCampo::FixedChar:
        p.SetAsString(v.toString());
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.toString());
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.toByteArray());
        break;
    default:
        p.SetValue(v);
        break;
    }
    // Set again after the value, so the parameter ends with the client's type whichever setter
    // ran.
    p.SetDataType(TipoDoParametro(tipo));
}

} // namespace

// Adds one parameter per received entry, in the order received, each with its name, type and
// value.
TParams ParametrosDoCliente(const TRemoteParams& params) {
    TParams lista;
    for (const auto& rp : params)
        AtribuiValor(lista.Add(rp.Name), rp.DataType, rp.Value);
    return lista;
}

int TipoRemoto(TFieldType t) {
    return TipoDoCampo(t);
}

// The detail queries linked to a master through their data source, in creation order.
std::vector<TCvCustomQuery*> Detalhes(TCvCustomQuery* mestre) {
    std::vector<TCvCustomQuery*> lista;
    QObject* dono = mestre ? mestre->parent() : nullptr;
    if (!dono) return lista;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q != mestre && q->DataSource() && q->DataSource()->DataSet() == mestre) lista.push_back(q);
    }
    return lista;
}

// Searches the objects that share the reference's parent, ignoring case, and returns the first
// match. The reference itself is a candidate too, unlike in Detalhes. A null or parentless
// reference finds nothing.
TCvCustomQuery* QueryPorNome(TCvCustomQuery* referencia, const QString& nome) {
    QObject* dono = referencia ? referencia->parent() : nullptr;
    if (!dono) return nullptr;
    for (QObject* c : dono->children()) {
        auto* q = qobject_cast<TCvCustomQuery*>(c);
        if (q && q->objectName().compare(nome, Qt::CaseInsensitive) == 0) return q;
    }
    return nullptr;
}

// The field list is read after preparing the query, so this may prepare it as a side effect.
// Nested details come after the query's own columns, each as one DataSet column named after its
// query. comDetalhes decides for the top level alone: once details are included, theirs are as
// well, at every depth.
std::vector<TColunaPacote> ColunasDe(TCvCustomQuery& q, bool comDetalhes) {
    if (!q.Prepared()) q.Prepare();
    std::vector<TColunaPacote> cols;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const TField& f = q.Fields(i);
        TColunaPacote c;
        c.Nome = f.FieldName();
        c.Tipo = TipoDoCampo(f.DataType());
        // For BCD the field's size is the precision in digits, for text it is the length; other
        // types carry neither.
        if (c.Tipo == TipoCampo::BCD) {
            c.Precisao = f.Size();
            c.Escala = f.Scale();
        } else if (c.Tipo == TipoCampo::String || c.Tipo == TipoCampo::FixedChar) {
            c.Tamanho = f.Size();
        }
        c.Obrigatorio = f.Required();
        // A computed column has no table column behind it to receive a change, so it is marked
        // read-only instead of getting an origin.
        if (!f.OriginRelation().isEmpty() && !f.OriginField().isEmpty())
            c.Origem = f.OriginRelation() + QLatin1Char('.') + f.OriginField();
        else
            c.SomenteLeitura = true;
        cols.push_back(std::move(c));
    }
    if (comDetalhes) {
        for (TCvCustomQuery* d : Detalhes(&q)) {
            TColunaPacote c;
            c.Nome = d->objectName();
            c.Tipo = TipoCampo::DataSet;
            c.Filhas = ColunasDe(*d, true);
            cols.push_back(std::move(c));
        }
    }
    return cols;
}

// A key read from a column as the database holds it; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoCampo(const TField& f) {
    // A null key is a valid answer, distinct from nullopt, which means that the value cannot be a
    // key.
    if (f.IsNull()) return TChaveLida{true, 0};
    switch (f.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        return TChaveLida{false, f.AsLargeInt()};
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: {
        const double d = f.AsFloat();
        // Up to 9.0e15 a double holds every whole number exactly; beyond about 2^53 neighbouring
        // keys would merge into one. So 12.0 gives key 12, while 12.5, NaN and infinity give
        // nullopt.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        return TChaveLida{false, qint64(d)};
    }
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
        return ChaveDoTexto(f.AsString());
    default:
        return std::nullopt;
    }
}

// Prefers the statement kept by the attachment and falls back to the map of this apply when there
// is no database or the attachment offers none. The exact SQL text is the map's key, so texts that
// differ in one space are two statements. The map owns the fallback query, and the returned
// reference lasts no longer than its entry.
TCvQuery& ComandoPreparado(TComandosAplicacao& comandos, const QString& sql, TCvDataBase* banco,
                           TCvTransaction* transacao) {
    // kept on the attachment for the applies to come
    if (banco)
        if (TCvQuery* doAnexo = ComandoDoAnexo(*banco, sql, transacao)) return *doAnexo;
    std::unique_ptr<TCvQuery>& s = comandos[sql];
    if (!s) {
        s = std::make_unique<TCvQuery>();
        s->SetSQL(sql);
    }
    // Set on every call, not just at creation, because a reused statement may still point at an
    // earlier transaction.
    s->SetDatabase(banco);
    s->SetTransaction(transacao);
    return *s;
}

// The type tag tells which member holds the value: Inteiro for whole numbers, booleans and scaled
// decimals, Real for floats, dates and times, Bytes for blobs, Texto for the rest. Text columns
// take the default branch.
void AtribuiValorDelta(TParam& p, const TValorDelta& v) {
    p.SetDataType(TipoDoParametro(v.Tipo));
    if (v.Nulo) {
        p.Clear();
        return;
    }
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        p.SetAsLargeInt(v.Inteiro);
        break;
    case TipoCampo::Boolean:
        p.SetAsBoolean(v.Inteiro != 0);
        break;
    case TipoCampo::Float:
        p.SetAsFloat(v.Real);
        break;
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const int escala = v.Tipo == TipoCampo::Currency ? 4 : v.Escala;
        // Currency counts in ten-thousandths, so a scale up to 4 converts without rounding. With
        // scale 2, Inteiro 1234 is multiplied by 10 twice, and raw 123400 stands for 12.34.
        if (escala <= 4) {
            int64_t fator = 1;
            for (int i = escala; i < 4; ++i)
                fator *= 10;
            p.SetAsCurrency(Currency::FromRaw(v.Inteiro * fator));
        } else {
            // More than four decimals do not fit a Currency. With scale 6, 1234567 is divided by
            // 10 six times and goes as the double nearest to 1.234567, give or take rounding.
            double d = double(v.Inteiro);
            for (int i = 0; i < escala; ++i)
                d /= 10;
            p.SetAsFloat(d);
        }
        break;
    }
    case TipoCampo::Date:
        p.SetAsDate(v.Real);
        break;
    case TipoCampo::Time:
        p.SetAsTime(v.Real);
        break;
    case TipoCampo::DateTime:
        p.SetAsDateTime(v.Real);
        break;
    case TipoCampo::Memo:
        p.SetAsMemo(v.Texto);
        break;
    case TipoCampo::Blob:
        p.SetAsBlob(v.Bytes);
        break;
    default:
        p.SetAsString(v.Texto);
        break;
    }
    p.SetDataType(TipoDoParametro(v.Tipo));
}

// Nested details are skipped, so one that shares a column's name is not returned. The index still
// counts them, as it is a position in the whole vector; -1 means not found.
int IndiceColuna(const std::vector<TColunaPacote>& cols, QStringView nome) {
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].Tipo != TipoCampo::DataSet && nome.compare(cols[i].Nome, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// A key as the database would take it; nullopt for a value that is no whole number.
std::optional<TChaveLida> ChaveDoParametro(const TParam& p) {
    // Decides by the kind of value stored, not by the parameter's declared type: a BCD parameter
    // may hold a Currency or a double, depending on how it was assigned.
    const TParam::Storage& v = p.Raw();
    if (std::holds_alternative<std::monostate>(v)) return TChaveLida{true, 0};
    if (const qint64* i = std::get_if<qint64>(&v)) return TChaveLida{false, *i};
    if (const bool* b = std::get_if<bool>(&v)) return TChaveLida{false, *b ? 1 : 0};
    if (const double* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d) || *d != std::trunc(*d) || std::fabs(*d) > 9.0e15) return std::nullopt;
        return TChaveLida{false, qint64(*d)};
    }
    if (const Currency* c = std::get_if<Currency>(&v)) {
        // The last four digits of the raw value are the decimals: 250000 is 25.0000 and gives key
        // 25, while 255000 is 25.5 and gives none.
        if (c->Raw() % 10000 != 0) return std::nullopt;
        return TChaveLida{false, c->Raw() / 10000};
    }
    if (const QString* t = std::get_if<QString>(&v)) return ChaveDoTexto(*t);
    return std::nullopt;
}

// Follows the rules of ChaveDoCampo for a value from the delta. Booleans give no key here, whereas
// ChaveDoParametro reads them as 1 or 0.
std::optional<TChaveLida> ChaveDoValorDelta(const TValorDelta& v) {
    if (v.Nulo) return TChaveLida{true, 0};
    switch (v.Tipo) {
    case TipoCampo::Smallint:
    case TipoCampo::Integer:
    case TipoCampo::Largeint:
        return TChaveLida{false, v.Inteiro};
    case TipoCampo::Float:
        if (!std::isfinite(v.Real) || v.Real != std::trunc(v.Real) || std::fabs(v.Real) > 9.0e15)
            return std::nullopt;
        return TChaveLida{false, qint64(v.Real)};
    case TipoCampo::Currency:
    case TipoCampo::BCD: {
        const int escala = v.Tipo == TipoCampo::Currency ? 4 : v.Escala;
        // 10 to the 18th is the largest power of ten that a qint64 holds; a larger scale would
        // overflow fator below.
        if (escala < 0 || escala > 18) return std::nullopt;
        qint64 fator = 1;
        for (int i = 0; i < escala; ++i)
            fator *= 10;
        // With scale 2, fator is 100: 1200 is 12.00 and gives key 12, while 1250 leaves 50 and is
        // refused instead of being cut to 12.
        if (v.Inteiro % fator != 0) return std::nullopt;
        return TChaveLida{false, v.Inteiro / fator};
    }
    case TipoCampo::String:
    case TipoCampo::FixedChar:
    case TipoCampo::Memo:
        return ChaveDoTexto(v.Texto);
    default:
        return std::nullopt;
    }
}
