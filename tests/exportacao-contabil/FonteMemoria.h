/*
 * Answers each request for a provider's rows from text registered beforehand, so the generation
 * can run on data set up by a test. Rows are filed under a key made of provider and extras;
 * opening rebuilds that key from its arguments, creates a new dataset and parses the filed rows
 * into it. One function derives a column's type from its name for both the field definition and
 * the parsing, which keeps the two in agreement. Rows have to be registered before the opening
 * that should return them.
 */
#pragma once
// Rows of the export providers made in memory for the generation's tests: each row is written as
// "COLUNA=valor;COLUNA=valor", typed by its column's name (VALOR..., DESPESASBANCARIAS money in
// "." notation; DATA... dates as dd/mm/yyyy; PK..., NUMEROPARCELA... integers; the rest text).
// Every dataset has all the columns the generation reads; a column a row leaves out is empty.
#include "analysis/LancamentosContabeis.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <map>
#include <memory>

namespace fontememoria {

using namespace Qt::StringLiterals;

inline const QStringList& Colunas() {
    // Built once, on first use. The adjacent literals join into one string, so each piece but the
    // last ends in a space; a missing one would fuse two names, and a doubled one would yield an
    // empty column name.
    static const QStringList c =
        QString(
            u"CONTACONTABILCC CONTACLIFOR CONTACREDITO CONTACONTABILCARTAOCREDDEB CONTACONTABILBANCO "
            "CONTACONTABILHISTORICO CONTADUPLDESCONTADAS CONTADESPDUPLDESCONTADAS CONTACLIENTE "
            "CONTACONTABILBANCOCREDITO CONTACONTABILBANCODEBITO CONTACONTABILADMCARTAO "
            "CONTADESPADMINISTRADORA "
            "DESCRICAOHISTORICO DESCRICAO HISTORICODEBITO DOCUMENTOPARCELA NOMEENTIDADE NOMECLIENTE "
            "DEBITOCREDITO "
            "CARTAODEBITOCREDITO APELIDO PARCPELAADMINISTRADORA OBSERVACAO FAVORECIDO NUMEROCHEQUE "
            "CODIGOBANCO "
            "CHEQUE VALOR VALORPARCELAPAGO VALORJUROS VALORMORA VALORDESCONTO VALORABATIMENTOS VALORTOTAL "
            "VALORRECEBIDO VALORDESCONTADO DESPESASBANCARIAS VALORPARCELA VALORRECEBER VALORVENDA DATABAIXA "
            "DATA "
            "DATAEMISSAO DATACOMPENSACAO DATAREPASSE DATALANCAMENTO DATAVENCIMENTO DATAOCORRENCIA PK "
            "PKPARCELASPAGASBAIXA NUMEROPARCELA NUMEROPARCELAS"_s)
            .split(u' ');
    return c;
}

inline TFieldType Tipo(const QString& c) {
    if (c.startsWith(u"VALOR") || c == u"DESPESASBANCARIAS") return ftCurrency;
    if (c.startsWith(u"DATA")) return ftDate;
    // The longer prefix matters: NUMEROPARCELAS becomes an integer, while NUMEROCHEQUE stays text.
    if (c.startsWith(u"PK") || c.startsWith(u"NUMEROPARCELA")) return ftInteger;
    return ftString;
}

inline void CriaDataSet(TClientDataSet& ds) {
    for (const QString& c : Colunas()) {
        TFieldDef d;
        d.Name = c;
        d.DataType = Tipo(c);
        d.Size = d.DataType == ftString ? 200 : 0;
        ds.FieldDefs().push_back(d);
    }
    ds.CreateDataSet();
}

inline void AdicionaLinha(TClientDataSet& ds, const QString& valores) {
    ds.Append();
    for (const QString& par : valores.split(u';', Qt::SkipEmptyParts)) {
        // Only the first equals sign separates, so "OBSERVACAO=a=b" stores "a=b"; a semicolon
        // cannot appear inside a value.
        const qsizetype igual = par.indexOf(u'=');
        const QString nome = par.left(igual);
        const QString valor = par.mid(igual + 1);
        TField* f = ds.FieldByName(nome);
        switch (Tipo(nome)) {
        case ftCurrency:
            // The parse result is dereferenced untested, so the text must be a valid amount.
            f->SetAsCurrency(*Currency::FromString(valor));
            break;
        case ftDate:
            f->SetAsDateTime(FromQDate(QDate::fromString(valor, u"dd/MM/yyyy")));
            break;
        case ftInteger:
            f->SetAsInteger(valor.toInt());
            break;
        default:
            f->SetAsString(valor);
            break;
        }
    }
    ds.Post();
}

// A row of a provider opened with these extra parameters ("nome=valor;..." in the order the
// generation passes them).
struct TLinhaFonte {
    const char16_t* Provider;
    const char16_t* Extras;
    const char16_t* Valores;
};

class TFonteMemoria : public TFonteLancamentos {
public:
    explicit TFonteMemoria(const std::vector<TLinhaFonte>& Linhas = {}) {
        for (const TLinhaFonte& l : Linhas)
            Linha(QString::fromUtf16(l.Provider), QString::fromUtf16(l.Extras),
                  QString::fromUtf16(l.Valores));
    }
    void Linha(const QString& Provider, const QString& Extras, const QString& Valores) {
        // Provider "P" with extras "a=1;b=2" is filed under "P|a=1;b=2", and with no extras under
        // "P|". Repeated calls with one key add rows in call order.
        linhas_[Provider + u'|' + Extras].push_back(Valores);
    }
    TClientDataSet& Abre(const QString& Provider, const TExtras& Extras) override {
        QStringList e;
        for (const auto& [nome, valor] : Extras)
            e << nome + u'=' + valor.toString();
        const QString chave = Provider + u'|' + e.join(u';');
        Abertos << chave;
        auto ds = std::make_unique<TClientDataSet>();
        CriaDataSet(*ds);
        // A key with no registered rows gets an empty list here, so the dataset returned has every
        // column and no rows.
        for (const QString& v : linhas_[chave])
            AdicionaLinha(*ds, v);
        // Appending leaves the cursor on the last row; readers expect to start at the first.
        ds->First();
        // The source owns every dataset it opens. Growing the vector moves only the pointers, so
        // references returned earlier stay valid while the source lives.
        abertos_.push_back(std::move(ds));
        return *abertos_.back();
    }
    // Keys in the order they were opened, repeats and rowless ones included.
    QStringList Abertos;

private:
    std::map<QString, QStringList> linhas_;
    std::vector<std::unique_ptr<TClientDataSet>> abertos_;
};

// The integration accounts of "Nome=conta;..." text.
inline TContasIntegracao Contas(const QString& texto) {
    TContasIntegracao c;
    for (const QString& par : texto.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(u'=');
        c.Define(par.left(igual), par.mid(igual + 1));
    }
    return c;
}

} // namespace fontememoria
