/*
 * Gathers what the cheque forms need around a cheque: account data, checks before saving, lookups,
 * and the in-memory datasets handed to printing. The reads go through generic queries with bound
 * parameters, most of them limited to the company selected in Ambiente, while the account and
 * history lookups write the company key into their SQL when they are created. The checks only
 * answer, with a flag or a message; stopping the operation is up to the calling form.
 */
#include "banking/LibChequesEmitidos.h"

#include "components/CLibDbLookupComboBox.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesClient.h"
#include "framework/LibFuncoesSistema.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Without an environment the key is 0, so the company filters below then look for company 0.
int Empresa() {
    return Ambiente ? Ambiente->PkEmpresa : 0;
}
int Grupo() {
    return Ambiente ? Ambiente->PkGrupoEmpresas : 0;
}
} // namespace

QString MunicipioEmpresa() {
    auto ds = CriaConsultaGenerica(u"Select MUNICIPIO from EMPRESAS where PK = :PK"_s, {{u"PK"_s, Empresa()}});
    ds->Open();
    return ds->IsEmpty() ? QString() : ds->FieldByName(u"MUNICIPIO")->AsString();
}

int PortaImpressoraCheque() {
    return LeIniInteiro(u"Financeiro"_s, u"PortaComImpressoraCheque"_s, 1);
}

// PkProprio keeps a cheque under edit from being counted as its own duplicate; for a new one, pass
// a key that no cheque has. An account or number still 0 counts as not filled in and is never a
// duplicate.
bool ChequeJaLancado(int PkConta, int NumeroCheque, int PkProprio) {
    if (PkConta == 0 || NumeroCheque == 0) return false;
    auto ds = CriaConsultaGenerica(u"select count(*) as QTDE from COPIACHEQUE where FK_EMPRESAS = :FK_EMPRESAS "
                                   "and FK_CONTACORRENTE = :FK_CONTACORRENTE and NUMEROCHEQUE = :NUMEROCHEQUE "
                                   "and PK <> :PK"_s,
                                   {{u"FK_EMPRESAS"_s, Empresa()},
                                    {u"FK_CONTACORRENTE"_s, PkConta},
                                    {u"NUMEROCHEQUE"_s, NumeroCheque},
                                    {u"PK"_s, PkProprio}});
    ds->Open();
    // A count always returns one row, even for no match, so no test for an empty dataset is
    // needed.
    return ds->FieldByName(u"QTDE")->AsInteger() > 0;
}

QString FaltaApropriacaoHistorico(int PkHistorico) {
    if (PkHistorico == 0 || !DMLumetra) return {};
    // The configuration is refreshed before it is read, so that a requirement changed meanwhile is
    // taken into account.
    AtualizaConfigFinan();
    const auto exige = [](const QString& campo) { return CampoConfigFinan(campo)->AsString() == u"S"_s; };
    auto h = CriaConsultaGenerica(u"select FK_CLASSFINANCEIRA, FK_CENTROCUSTO, FK_RATEIOCENTROCUSTO, FK_AREASEMPRESA, "
                                  "FK_RATEIOAREASEMPRESA from HISTORICO where PK = :PK"_s,
                                  {{u"PK"_s, PkHistorico}});
    h->Open();
    if (h->IsEmpty()) return {};
    // A null key reads as 0 and so counts as missing, just like a stored 0.
    const auto tem = [&](const char16_t* campo) { return h->FieldByName(QStringView(campo))->AsInteger() != 0; };
    // The order of the tests decides which message the user sees first: classification, cost
    // centre, areas. For the last two, either a direct key or an apportionment is enough: a
    // history with no FK_CENTROCUSTO but FK_RATEIOCENTROCUSTO = 5 passes. Each test applies only
    // where its setting is 'S'.
    if (exige(u"APROPCLASSFINANOBRIGATORIO"_s) && !tem(u"FK_CLASSFINANCEIRA"))
        return u"Classificação Financeira não informada para este histórico."_s;
    if (exige(u"APROPCENTROCUSTOOBRIGATORIO"_s) && !tem(u"FK_CENTROCUSTO") && !tem(u"FK_RATEIOCENTROCUSTO"))
        return u"Rateio de Centro de Custo não informado para este histórico."_s;
    if (exige(u"APROPAREAOBRIGATORIO"_s) && !tem(u"FK_AREASEMPRESA") && !tem(u"FK_RATEIOAREASEMPRESA"))
        return u"Rateio de Áreas não informado para este histórico."_s;
    return {};
}

// The company is part of the condition, so an account of another company gives the same empty
// record as an unknown key. Agency and bank are left joins: an account without them still returns
// its number and last cheque, with PkModelo 0.
TContaCheque LeContaCheque(int PkConta) {
    TContaCheque c;
    auto ds = CriaConsultaGenerica(
        u"select CC.CONTACORRENTE, CC.NUMEROULTIMOCHEQUE, CC.CONCILIACAOCONCLUIDA, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO,\n"
        "  B.DESCRICAO as NOMEBANCO, B.FK_CONFIGURACAOCHEQUE\n"
        "from CONTACORRENTE CC left join AGENCIAS A on A.PK = CC.FK_AGENCIAS\n"
        "left join BANCOS B on B.PK = A.FK_BANCOS\n"
        "where CC.PK = :PK and CC.FK_EMPRESAS = :FK_EMPRESAS"_s,
        {{u"PK"_s, PkConta}, {u"FK_EMPRESAS"_s, Empresa()}});
    ds->Open();
    if (ds->IsEmpty()) return c;
    c.PkModelo = ds->FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger();
    c.UltimoCheque = ds->FieldByName(u"NUMEROULTIMOCHEQUE")->AsInteger();
    c.ContaCorrente = ds->FieldByName(u"CONTACORRENTE")->AsString();
    c.Agencia = ds->FieldByName(u"CODIGOAGENCIA")->AsString();
    c.NomeAgencia = ds->FieldByName(u"NOMEAGENCIA")->AsString();
    c.CodigoBanco = ds->FieldByName(u"CODIGOBANCO")->AsString();
    c.NomeBanco = ds->FieldByName(u"NOMEBANCO")->AsString();
    // A null date must not be converted: skipping it leaves DataVazia, which callers read as "no
    // reconciliation concluded".
    if (const TField* f = ds->FieldByName(u"CONCILIACAOCONCLUIDA"); !f->IsNull())
        c.ConciliacaoConcluida = f->AsDateTime();
    return c;
}

// The company key is written into the SQL here, so the lookup stays on the company selected when
// it was created; a change of company needs a new lookup. The aliases CC, A and B must agree
// between the SELECT, the table list and the list columns.
TCvDbLookupComboBox* CriaLookupContaCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                           const QString& Campo, bool SomenteAtivas) {
    return CriaLookupBancario(
        Pai,
        {Nome,
         u"Select CC.PK, CC.CONTACORRENTE, A.CODIGOAGENCIA, A.NOMEAGENCIA, B.CODIGOBANCO, B.DESCRICAO From "
         "CONTACORRENTE CC left join AGENCIAS A on A.PK = CC.FK_AGENCIAS left join BANCOS B on B.PK = A.FK_BANCOS "
         "Where CC.FK_EMPRESAS = %1%2 and ClausulaLookup"_s.arg(Empresa()).arg(
             SomenteAtivas ? u" and CC.ATIVO = 'S'"_s : QString()),
         u"CC;A;B"_s, u"PK"_s, u"CONTACORRENTE"_s, u"DESCRICAO"_s,
         u"CC.CONTACORRENTE;A.CODIGOAGENCIA;B.CODIGOBANCO;B.DESCRICAO"_s, u"Conta;Agência;Banco;Nome Banco"_s},
        Fonte, Campo);
}

// Only histories marked for bank movements are offered. The parentheses around company and group
// keep that mark applied to both; without them it would bind to the group half alone. Both keys
// are fixed at creation.
TCvDbLookupComboBox* CriaLookupHistoricoCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                               const QString& Campo) {
    return CriaLookupBancario(
        Pai,
        {Nome,
         u"Select H.PK, H.CODIGOHISTORICO, H.DESCRICAO From HISTORICO H Where (H.FK_EMPRESAS = %1 or "
         "H.FK_GRUPOEMPRESAS = %2) and H.UTILIZAMOVTOBANCARIO = 'S' and ClausulaLookup"_s.arg(Empresa()).arg(Grupo()),
         u"H"_s, u"PK"_s, u"CODIGOHISTORICO"_s, u"DESCRICAO"_s, u"H.CODIGOHISTORICO;H.DESCRICAO"_s,
         u"Código;Descrição"_s},
        Fonte, Campo);
}

// No company filter here: the cheque models are listed whatever company is selected.
TCvDbLookupComboBox* CriaLookupModeloCheque(QWidget* Pai, const QString& Nome, TDataSource* Fonte,
                                            const QString& Campo) {
    return CriaLookupBancario(Pai,
                              {Nome, u"Select M.PK, M.CODIGO, M.DESCRICAO From CONFIGURACAOCHEQUE M Where ClausulaLookup"_s,
                               u"M"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"M.CODIGO;M.DESCRICAO"_s,
                               u"Código;Descrição"_s},
                              Fonte, Campo);
}

// Tamanho matters for text fields; numeric, currency and date fields are declared with the default
// 0.
TFieldDef DefCampo(const char16_t* Nome, TFieldType Tipo, int Tamanho) {
    TFieldDef d;
    d.Name = QString::fromUtf16(Nome);
    d.DataType = Tipo;
    d.Size = Tamanho;
    return d;
}

// Read-only alone would still let the box take the focus by Tab or click, hence the focus policy.
// Pai owns the box.
QLineEdit* CriaMostrador(QWidget* Pai, const QString& Nome) {
    auto* e = new QLineEdit(Pai);
    e->setObjectName(Nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The definitions must be in place before CreateDataSet, which builds the fields from them and
// leaves the dataset open. Names and types are what the printing component looks up, so renaming
// one here breaks the link. The text sizes are limits to respect when filling, for instance 40
// characters for Favorecido and 30 for Localidade. The caller owns the result.
std::unique_ptr<TClientDataSet> NovoDataSetImpressaoCheques() {
    auto ds = std::make_unique<TClientDataSet>(u"cdsChequesImpressao"_s);
    ds->FieldDefs() = {DefCampo(u"PK", ftInteger),
                       DefCampo(u"Valor", ftCurrency),
                       DefCampo(u"CodigoBanco", ftString, 10),
                       DefCampo(u"DataEmissao", ftDate),
                       DefCampo(u"Favorecido", ftString, 40),
                       DefCampo(u"Localidade", ftString, 30),
                       DefCampo(u"Observacao", ftString, 1000),
                       DefCampo(u"FK_BaixaPagarReceber", ftInteger),
                       DefCampo(u"NumeroCheque", ftInteger),
                       DefCampo(u"ContaCorrente", ftString, 20),
                       DefCampo(u"NomeBanco", ftString, 50)};
    ds->CreateDataSet();
    return ds;
}

// Same sequence as NovoDataSetImpressaoCheques. CalcFk_CopiaCheque is an integer key like PK in
// that dataset, and ValorBaixa holds one payment's amount, so a cheque that pays several parcelas
// can have several rows here.
std::unique_ptr<TClientDataSet> NovoDataSetPagamentosCheques() {
    auto ds = std::make_unique<TClientDataSet>(u"cdsPagamentos"_s);
    ds->FieldDefs() = {DefCampo(u"CalcFK_Parcelas", ftInteger),      DefCampo(u"CalcFk_CopiaCheque", ftInteger),
                       DefCampo(u"ValorBaixa", ftCurrency),          DefCampo(u"DocumentoParcela", ftString, 20),
                       DefCampo(u"DataVencimento", ftDate),          DefCampo(u"NomeFornecedor", ftString, 40),
                       DefCampo(u"DescricaoHistorico", ftString, 40), DefCampo(u"Fk_BaixaPagarReceber", ftInteger)};
    ds->CreateDataSet();
    return ds;
}

// Clearing first drops values left from an earlier run, and FetchParams then rebuilds the list
// that the loop fills. Names are compared without regard to case, and the loop doesn't stop at the
// first match, which is what fills repeated names. A given name that the query lacks is ignored
// silently, and a parameter not given keeps its fetched state, so check the spelling when adding
// one.
void DefineParametros(TClientDataSet& DataSet, std::initializer_list<std::pair<QString, QVariant>> Valores) {
    DataSet.Params().Clear();
    DataSet.FetchParams();
    for (TParam& p : DataSet.Params())
        for (const auto& [nome, valor] : Valores)
            if (p.Name().compare(nome, Qt::CaseInsensitive) == 0) p.SetValue(valor);
}

// Data counts days from 30.12.1899, so 0 gives "30.12.1899" and 1 gives "31.12.1899". The format
// has no time part: a fraction of a day doesn't reach the server.
QString DataParametro(double Data) {
    return ToQDate(Data).toString(u"dd.MM.yyyy"_s);
}
