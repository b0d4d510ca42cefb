/*
 * Reads card administrators for the card forms and gives those forms their money format and field
 * validation. Both reads join the same SELECT with the company-or-group condition, and Le turns
 * the first row into a TAdmCartao, so a key or name outside the selected company and group yields
 * nothing. FormataValor writes the money text that MostraValoresCartao attaches to dataset fields.
 */
#include "banking/LibCartoes.h"

#include "components/CLibCorvaneProp.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesClient.h"
#include "platform/dataset/Field.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ends in an open "where", so each reader must append a condition on alias A and bind
// iNumeroParcelas. The left join on 1 = 1 keeps the administrator even when the procedure returns
// no row; its credit fee is then null and read as 0.
const QString kSelectAdm =
    u"select A.PK, A.CODADMCARTAO, A.NOME, A.APELIDO, A.FK_CONTACORRENTE, A.QTDEDIASDEBITO, "
    "A.QTDEDIASCREDITO, A.PERCTAXADEBITO, A.CARTAOCREDITO, A.CARTAODEBITO, "
    "T.NPERCTAXACREDITO as PERCTAXACREDITO "
    "from ADMCARTAOCREDITO A "
    "left join P_TAXAADMCARTAOCREDITO(A.PK, :iNumeroParcelas) T on 1 = 1 "
    "where "_s;

int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int Grupo() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}

// A fee column (NUMERIC(9,2)) in hundredths of a percent.
TTaxa Taxa(TField* f) {
    // Currency holds four decimals as an integer: 2.35 is raw 23500 and becomes 235.
    return f->IsNull() ? 0 : f->AsCurrency().Raw() / 100;
}

// Only the first row is read, so the order of the query decides between several matches.
std::optional<TAdmCartao> Le(TCvClientDataSet& ds) {
    ds.Open();
    if (ds.IsEmpty()) return std::nullopt;
    TAdmCartao a;
    a.Pk = ds.FieldByName(u"PK"_s)->AsInteger();
    a.Codigo = ds.FieldByName(u"CODADMCARTAO"_s)->AsInteger();
    a.Nome = ds.FieldByName(u"NOME"_s)->AsString();
    a.Apelido = ds.FieldByName(u"APELIDO"_s)->AsString();
    a.FkContaCorrente = ds.FieldByName(u"FK_CONTACORRENTE"_s)->AsInteger();
    a.DiasDebito = ds.FieldByName(u"QTDEDIASDEBITO"_s)->AsInteger();
    a.DiasCredito = ds.FieldByName(u"QTDEDIASCREDITO"_s)->AsInteger();
    a.TaxaDebito = Taxa(ds.FieldByName(u"PERCTAXADEBITO"_s));
    a.TaxaCredito = Taxa(ds.FieldByName(u"PERCTAXACREDITO"_s));
    a.AceitaCredito = ds.FieldByName(u"CARTAOCREDITO"_s)->AsString() == u"S"_s;
    a.AceitaDebito = ds.FieldByName(u"CARTAODEBITO"_s)->AsString() == u"S"_s;
    return a;
}

} // namespace

std::optional<TAdmCartao> LeAdmCartao(int Pk, int NumeroParcelas) {
    // Key 0 is "none chosen" and needs no query.
    if (Pk == 0) return std::nullopt;
    auto ds = CriaConsultaGenerica(kSelectAdm + CondicaoAdmCartaoEmpresa(u"A"_s) + u" and A.PK = :PK"_s,
                                   {{u"iNumeroParcelas"_s, std::max(NumeroParcelas, 1)}, {u"PK"_s, Pk}});
    return Le(*ds);
}

// Names may repeat; order by A.PK makes the lowest key win every time.
std::optional<TAdmCartao> LeAdmCartaoPorNome(const QString& Nome) {
    auto ds = CriaConsultaGenerica(kSelectAdm + CondicaoAdmCartaoEmpresa(u"A"_s) +
                                       u" and A.NOME = :NOME order by A.PK"_s,
                                   {{u"iNumeroParcelas"_s, 1}, {u"NOME"_s, Nome.trimmed()}});
    return Le(*ds);
}

// The parentheses matter because callers append "and ...", which would otherwise bind to the last
// half of the "or". Group 3 and company 7 with alias A give "(A.FK_GRUPOEMPRESAS = 3 or
// A.FK_EMPRESAS = 7)".
QString CondicaoAdmCartaoEmpresa(const QString& Alias) {
    // the keys of the environment, written as numbers
    const QString empresa = u"%1.FK_EMPRESAS = %2"_s.arg(Alias).arg(Empresa());
    if (Grupo() == 0) return u"("_s + empresa + u")"_s;
    return u"(%1.FK_GRUPOEMPRESAS = %2 or %3)"_s.arg(Alias).arg(Grupo()).arg(empresa);
}

// The sign is set aside first so that it isn't counted as a digit. Dots go in from the right,
// which keeps the remaining positions valid: 1234567 becomes 1234.567, then 1.234.567.
QString FormataValor(Currency Valor, int Decimais) {
    const QString texto = Valor.Rounded(std::clamp(Decimais, 0, 4)).ToString(u',', Decimais);
    const bool negativo = texto.startsWith(u'-');
    QString inteiro = texto.mid(negativo ? 1 : 0).section(u',', 0, 0);
    const QString fracao = texto.section(u',', 1);
    for (int i = int(inteiro.size()) - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    return (negativo ? u"-"_s : QString()) + inteiro + (fracao.isEmpty() ? QString() : u","_s + fracao);
}

bool ValidaCamposCartao(std::initializer_list<QWidget*> Controles) {
    for (QWidget* w : Controles) {
        // Null pointers and widgets without the interface fail the cast and are passed over.
        auto* host = dynamic_cast<ICvControleCorvane*>(w);
        if (host && host->Corvane() && !host->Corvane()->Valida(w)) return false;
    }
    return true;
}

void MostraValoresCartao(TClientDataSet& DataSet, std::initializer_list<const char16_t*> Campos) {
    for (const char16_t* nome : Campos)
        if (TField* f = DataSet.FindField(QString::fromUtf16(nome)))
            f->OnGetText = [](TField& campo, QString& texto, bool exibicao) {
                if (exibicao && !campo.IsNull()) texto = FormataValor(campo.AsCurrency());
            };
}
