// The form rights behind the forms' saves, enforced by the server over the wire: a clerk granted
// only the access to the regions' form, and one granted no form at all, send the changes the forms
// would send through the providers of banks, contact types, countries, holidays, regions,
// settlements, títulos, boletos and companies. Each is refused with the rights message and writes
// nothing; once granted the right on a form that saves there, the same change goes through.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "server/LibDireitosForms.h"
#include "server/ModulosLumetra.h"
#include "server/urDmCadastrosEmpresas.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/support/SenhaTeste.h"
#include "tests/titulos-servidor/ApoioTitulos.h"
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

const std::string kSemDireito = QString::fromUtf16(kUsuarioSemDireito).toStdString();

// The agencies' form, whose saved defaults a test writes.
int g_pkFormAgencias = 0;

class DireitosForms : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        for (
            const QString& sql : {
                // CLARA may open the regions' form and nothing more; NINGUEM has no form at all.
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (52, 'CLARA', 52, 'N', 'S')"_s,
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (53, 'NINGUEM', 53, 'N', 'S')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (70, 52, 3, 'N')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (71, 53, 3, 'N')"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (72, 70, 1)"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (73, 71, 1)"_s,
                u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                u"EXCLUE, IMPRIME)\n"
                "select 900, 70, F.PK, 'S', 'N', 'N', 'N', 'N' from FORMS F\n"
                "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = 'CADREGIAO'"_s,
                u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO, ATIVO) values (70, 70, 'BANCO SETENTA', 'SETENTA', 'S')"_s,
                // a wallet of the test schema's branch 10 and one of its boletos
                u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) values (21, 1, 10, '1001', 'S')"_s,
                u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO) values (31, 21, 109, 'S')"_s,
                // company 1's financial configuration, which the program reads at start-up
                u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, MENSAGEMBOLETO, UTILIZACLASSFINANCEIRA) "
                u"values (1, 1, 'PAGAVEL EM QUALQUER BANCO', 'N')"_s,
            })
            c_->Executa(sql);
        apoiotitulos::TDados d(*c_);
        d.Cadastros();
        // a payable título with an instalment of 100.00 open, and another título to change
        d.Titulo(7200, 1, "P", QDate(2026, 3, 1));
        d.Parcela(7201, 7200, 1, QDate(2026, 3, 30), u"100"_s);
        d.Titulo(7300, 1, "P", QDate(2026, 3, 1));
        d.Parcela(7301, 7300, 1, QDate(2026, 3, 30), u"100"_s);
        c_->Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
                    "  NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO)\n"
                    "values (7400, 31, 1, 100, '7400', 'DOC7400', 100, '2026-03-01', '2026-04-10')"_s);
        g_pkFormAgencias =
            c_->Valor(u"select PK from FORMS where FK_SISTEMAS = 3 and upper(NOMEINTERNO) = 'CADAGENCIAS'"_s).toInt();
        senhateste::Define(c_->Servidor().Anexo(), u"CLARA"_s, u"Clara1"_s);
        senhateste::Define(c_->Servidor().Anexo(), u"NINGUEM"_s, u"Ninguem1"_s);
        // The banks' own module, which the other tests of this program replace with theirs.
        RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TrDMCadBancos>(); });
    }
    static void TearDownTestSuite() {
        servertest::RegistraModuloTeste();
        delete c_;
        c_ = nullptr;
    }
    static TCenarioEmpresas* c_;
};

TCenarioEmpresas* DireitosForms::c_ = nullptr;

// One change a register form sends: where it goes, how the form opens the provider, the change
// itself on the open dataset, and what the database holds once it is written.
struct TEscrita {
    const char* caso;
    const char16_t* modulo;
    const char16_t* provedor;
    std::function<void(TRemoteDataProvider&, TClientDataSet&)> abre;
    std::function<void(TClientDataSet&)> altera;
    const char16_t* gravado; // counts 1 once written
    const char* form;        // a form that saves there, and the one right the change needs on it
    const char* direito;     // INCLUE or ALTERA
};

// A settlement of instalment 7201 (100.00 open, paid whole from account 1), as the settlement form
// builds it: the header and its one paid row.
void MontaBaixa(TClientDataSet& ds) {
    TClientDataSet pagas(u"cdsParcelasPagas"_s);
    pagas.SetDataSetField(ds.FieldByName(u"QParcelasPagas"));
    const Currency cem = Currency::FromString(u"100"_s).value();
    ds.Append();
    ds.FieldByName(u"PK")->SetAsInteger(7250);
    ds.FieldByName(u"FK_EMPRESAS")->SetAsInteger(1);
    ds.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(1);
    ds.FieldByName(u"FK_TIPOPAGAMENTORECEBIMENTO")->SetAsInteger(1);
    ds.FieldByName(u"NUMEROBAIXA")->SetAsInteger(7250);
    ds.FieldByName(u"DOCUMENTOBAIXA")->SetAsString(u"B7250"_s);
    ds.FieldByName(u"DATABAIXA")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    ds.FieldByName(u"PAGARRECEBER")->SetAsString(u"P"_s);
    ds.FieldByName(u"VALORPAGOBAIXA")->SetAsCurrency(cem);
    ds.FieldByName(u"SUPRIMEINSERTMVTOBANCO")->SetAsString(u"N"_s);
    ds.Post();
    pagas.Append();
    pagas.FieldByName(u"PK")->SetAsInteger(7251);
    pagas.FieldByName(u"FK_BAIXAPAGARRECEBER")->SetAsInteger(7250);
    pagas.FieldByName(u"FK_PARCELAPAGARRECEBER")->SetAsInteger(7201);
    pagas.FieldByName(u"FK_ENTIDADES")->SetAsInteger(100);
    for (const char16_t* zero : {u"VALORJUROS", u"VALORDESCONTO", u"VALORMORA", u"VALORABATIMENTOS"})
        pagas.FieldByName(QString::fromUtf16(zero))->SetAsCurrency(Currency(0));
    for (const char16_t* valor : {u"VALORBAIXA", u"VALORPARCELAPAGO", u"VALORPARCELA"})
        pagas.FieldByName(QString::fromUtf16(valor))->SetAsCurrency(cem);
    pagas.FieldByName(u"BAIXATOTAL")->SetAsString(u"S"_s);
    pagas.Post();
}

// Changes one text column of the only row the dataset was opened on.
std::function<void(TClientDataSet&)> MudaTexto(const char16_t* campo, const char16_t* valor) {
    return [campo, valor](TClientDataSet& ds) {
        if (ds.RecordCount() != 1) throw Exception(u"linha não lida"_s);
        ds.Edit();
        ds.FieldByName(QString::fromUtf16(campo))->SetAsString(QString::fromUtf16(valor));
        ds.Post();
    };
}

const std::vector<TEscrita>& EscritasDosCadastros() {
    static const std::vector<TEscrita> e = {
        {"a bank renamed", u"DmCadBancos", u"dspCadBancos",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"TipoSelect", 3}, {u"PK", 70}});
         },
         [](TClientDataSet& ds) {
             if (!ds.Locate(u"PK"_s, 70)) throw Exception(u"banco 70 não lido"_s);
             ds.Edit();
             ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"BANCO RENOMEADO"_s);
             ds.Post();
         },
         u"select count(*) from BANCOS where DESCRICAO = 'BANCO RENOMEADO'", "CADBANCOS", "ALTERA"},
        {"a contact type added", u"DmCadTipoContato", u"dspCadTipoContato",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(9901);
             ds.FieldByName(u"CODIGO"_s)->SetAsInteger(9901);
             ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"TIPO NOVO"_s);
             ds.Post();
         },
         u"select count(*) from TIPOCONTATOS where PK = 9901", "CADTIPOCONTATO", "INCLUE"},
        {"a country's municipal code changed", u"DMCadPaises", u"dspPaises",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"PK", 1}});
         },
         [](TClientDataSet& ds) {
             if (ds.RecordCount() != 1) throw Exception(u"país 1 não lido"_s);
             ds.Edit();
             ds.FieldByName(u"CODIGOBARUERI"_s)->SetAsInteger(991);
             ds.Post();
         },
         u"select count(*) from PAISES where PK = 1 and CODIGOBARUERI = 991", "CADPAISES", "ALTERA"},
        {"a holiday added", u"DMLib", u"dspCadFeriados",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"PK", -1}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(9902);
             ds.FieldByName(u"DIAMES"_s)->SetAsString(u"02/01"_s);
             ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"FERIADO NOVO"_s);
             ds.FieldByName(u"FERIADOFIXO"_s)->SetAsString(u"S"_s);
             ds.Post();
         },
         u"select count(*) from FERIADOS where PK = 9902", "CADFERIADOS", "INCLUE"},
        {"a region added", u"DmCadRegiao", u"dspCadRegiao",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(9903);
             ds.FieldByName(u"CODREGIAO"_s)->SetAsInteger(9903);
             ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"REGIAO NOVA"_s);
             ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
             ds.Post();
         },
         u"select count(*) from REGIAO where PK = 9903", "CADREGIAO", "INCLUE"},
        {"an instalment settled", u"DMCadBaixaTitulosPagar", u"dspCadBaixaTitulosPagar",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             apoiotitulos::Abre(p, ds, {{u"PK", -1}, {u"FK_EMPRESAS", 1}});
         },
         MontaBaixa,
         u"select count(*) from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 7201", "CADBAIXATITULOSPAGAR",
         "INCLUE"},
        {"a título changed", u"DmCadTitulosPagar", u"dspCadTitulosPagar",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             apoiotitulos::Abre(p, ds, {{u"PK", 7300}, {u"FK_EMPRESAS", 1}, {u"sLctoSimplificado", u"N"_s}});
         },
         MudaTexto(u"DESCRICAOHISTORICO", u"TITULO MUDADO"),
         u"select count(*) from TITULOPAGARRECEBER where DESCRICAOHISTORICO = 'TITULO MUDADO'", "CADTITULOPAGAR",
         "ALTERA"},
        {"a boleto changed", u"DmCadBoletos", u"dspCadBoletos",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             apoiotitulos::Abre(p, ds, {{u"TipoSelect", 3}, {u"PK", 7400}, {u"FK_EMPRESAS", 1}});
         },
         MudaTexto(u"INSTRUCOESADICIONAIS", u"NAO RECEBER APOS O VENCIMENTO"),
         u"select count(*) from BOLETOS where INSTRUCOESADICIONAIS = 'NAO RECEBER APOS O VENCIMENTO'", "CADBOLETOS",
         "ALTERA"},
        {"a boleto added", u"DmCadBoletos", u"dspCadBoletos",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             apoiotitulos::Abre(p, ds, {{u"TipoSelect", 3}, {u"PK", -1}, {u"FK_EMPRESAS", 1}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(7410);
             ds.FieldByName(u"FK_CARTEIRASCONTACORRENTE"_s)->SetAsInteger(31);
             ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
             ds.FieldByName(u"FK_ENTIDADES"_s)->SetAsInteger(100);
             ds.FieldByName(u"NOSSONUMERO"_s)->SetAsString(u"7410"_s);
             ds.FieldByName(u"NUMERODOCUMENTO"_s)->SetAsString(u"DOC7410"_s);
             ds.FieldByName(u"VALOR"_s)->SetAsCurrency(Currency::FromString(u"100"_s).value());
             ds.FieldByName(u"EMISSAO"_s)->SetAsDateTime(FromQDate(QDate(2026, 3, 1)));
             ds.FieldByName(u"VENCIMENTO"_s)->SetAsDateTime(FromQDate(QDate(2026, 4, 10)));
             ds.Post();
         },
         u"select count(*) from BOLETOS where PK = 7410", "GERABOLETOS", "INCLUE"},
        {"a company changed", u"CadEmpresasDm", u"dspCadEmpresas",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"PK", 1}, {u"PkSistema", 3}});
         },
         MudaTexto(u"NOME", u"MATRIZ RENOMEADA"), u"select count(*) from EMPRESAS where NOME = 'MATRIZ RENOMEADA'",
         "CADEMPRESA", "ALTERA"},
        // The system's financial configuration is read by every user at start-up and written by
        // its own form only.
        {"the financial configuration changed", u"DmConfiguracaoFinanceiro", u"dspConfiguracaoFinanceiro",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"FK_EMPRESA", 1}});
         },
         MudaTexto(u"MENSAGEMBOLETO", u"MENSAGEM PROPRIA"),
         u"select count(*) from CONFIGURACAOFINANCEIRO where MENSAGEMBOLETO = 'MENSAGEM PROPRIA'",
         "CADCONFIGLUMETRA", "ALTERA"},
        // A form's saved defaults, which every user of the form gets, are written by its users.
        {"a form's defaults saved", u"DMLib", u"dspCadConfigPadraoForms",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"iPkSistema", 3}, {u"sNomeFormulario", u"CadAgencias"_s}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(9904);
             ds.FieldByName(u"FK_FORMS"_s)->SetAsInteger(g_pkFormAgencias);
             ds.FieldByName(u"CONFIGURACAOPADRAO"_s)->SetAsString(u"PADRAO DE TODOS"_s);
             ds.Post();
         },
         u"select count(*) from CONFIGURACAOPADRAOFORMS where PK = 9904", "CADAGENCIAS", "ACESSO"},
    };
    return e;
}

std::string Grava(TCenarioEmpresas& c, const QString& usuario, const QString& senha, const TEscrita& e) {
    auto s = c.Entra(usuario, senha, QString::fromUtf16(e.modulo), QString::fromUtf16(e.provedor));
    TClientDataSet ds;
    try {
        e.abre(*s->prov, ds);
        e.altera(ds);
        const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
        return (r.ErrorCount == 0 ? u"(gravou)"_s : r.Errors[0].Message).toStdString();
    } catch (const ERemoteError& err) {
        return err.Message().toStdString();
    } catch (const Exception& err) {
        return (u"(no cliente) "_s + err.Message()).toStdString();
    }
}

TEST_F(DireitosForms, WritesWithoutTheFormsRightAreRefused) {
    for (const TEscrita& e : EscritasDosCadastros()) {
        EXPECT_EQ(Grava(*c_, u"CLARA"_s, u"Clara1"_s, e), kSemDireito) << e.caso;
        EXPECT_EQ(Grava(*c_, u"NINGUEM"_s, u"Ninguem1"_s, e), kSemDireito) << e.caso;
        EXPECT_EQ(c_->Conta(QString::fromUtf16(e.gravado)), 0) << e.caso;
    }

    // Granted the one right the change needs on a form that saves there, the same change goes
    // through (CLARA's row of the regions' form is the one she had).
    for (const TEscrita& e : EscritasDosCadastros()) {
        const QString form = QLatin1String(e.form), direito = QLatin1String(e.direito);
        if (form == u"CADREGIAO"_s) {
            c_->Executa(u"update FORMSUSUARIO set %1 = 'S' where PK = 900"_s.arg(direito));
            continue;
        }
        c_->Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                    u"EXCLUE,\n"
                    "  IMPRIME) select next value for G_FORMSUSUARIO, 70, F.PK, 'S', '%1', '%2', 'N', 'N' "
                    "from FORMS F\n"
                    "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = '%3'"_s.arg(
                        direito == u"INCLUE"_s ? u"S"_s : u"N"_s, direito == u"ALTERA"_s ? u"S"_s : u"N"_s, form));
    }
    for (const TEscrita& e : EscritasDosCadastros()) {
        EXPECT_EQ(Grava(*c_, u"CLARA"_s, u"Clara1"_s, e), "(gravou)") << e.caso;
        EXPECT_EQ(c_->Conta(QString::fromUtf16(e.gravado)), 1) << e.caso;
    }
}

// The forms come from the client's own sources: the files each form's opening reaches. Forms that
// share a file (the two sides of the books) both claim its providers, whatever the module; a
// register opened from many forms (the printers' types, from every printing) keeps its own form;
// a provider the program names outside any form (its start and main form) is claimed by none, and
// one that a form's own files name too is claimed by that form.
TEST_F(DireitosForms, ProvidersTakeTheirFormsFromTheFormsSources) {
    struct Caso {
        const char16_t* provedor;
        QStringList forms;
    };
    const Caso casos[] = {
        {u"dspCadBancos", {u"CadBancos"_s}},
        {u"dspCadFeriados", {u"CadFeriados"_s}},
        {u"dspNotaEmpenho", {u"CadNotaEmpenhoPagar"_s, u"CadNotaEmpenhoReceber"_s}},
        {u"dspCadEmpresas", {u"CadEmpresa"_s, u"CadGrupoEmpresas"_s}},
        {u"dspCadBoletos", {u"CadBoletos"_s, u"GeraBoletos"_s}},
        {u"dspCadTipoImpressora", {u"CadTipoImpressoras"_s}},
        // the settlements' provider is written by the settlement forms (and their batch
        // settlement), the títulos' own settlement and the settlement by the bank reconciliation;
        // the receivables' one by the return file as well (a provider of that name in its module)
        {u"DSPCADBAIXATITULOSPAGAR",
         {u"BaixaPagarReceberPorConciliacao"_s, u"CadBaixaTitulosPagar"_s, u"CadBaixaTitulosReceber"_s,
          u"CadTituloPagar"_s, u"CadTituloReceber"_s}},
        {u"dspCadBaixaTitulosReceber",
         {u"CadBaixaTitulosPagar"_s, u"CadBaixaTitulosReceber"_s, u"CadCreditosCliente"_s,
          u"CadCreditosFornecedor"_s, u"CadTituloPagar"_s, u"CadTituloReceber"_s, u"RetornoCNAB"_s}},
        {u"dspEmissaoChequesBaixa", {u"EmissaoCheques"_s}},
        // read by the program at start-up, written by its own form only
        {u"dspConfiguracaoFinanceiro", {u"CadConfigLumetra"_s}},
        {u"dspAlertasSistema", {}},
        {u"dspNenhum", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormsDoProvider(QString::fromUtf16(c.provedor)), c.forms)
            << QString::fromUtf16(c.provedor).toStdString();
}

// What the program reads at start-up asks no right: a user with no form reads the financial
// configuration and a form's saved defaults.
TEST_F(DireitosForms, StartUpReadsAskNoRight) {
    auto s = c_->Entra(u"NINGUEM"_s, u"Ninguem1"_s, u"DmConfiguracaoFinanceiro"_s, u"dspConfiguracaoFinanceiro"_s);
    TClientDataSet ds;
    TCenarioEmpresas::Abre(*s->prov, ds, {{u"FK_EMPRESA", 1}});
    EXPECT_EQ(ds.RecordCount(), 1);
    auto p = c_->Entra(u"NINGUEM"_s, u"Ninguem1"_s, u"DMLib"_s, u"dspCadConfigPadraoForms"_s);
    TClientDataSet padroes;
    EXPECT_NO_THROW(
        TCenarioEmpresas::Abre(*p->prov, padroes, {{u"iPkSistema", 3}, {u"sNomeFormulario", u"CadAgencias"_s}}));
}

// A row of the report layouts' providers that sets no field, from a user with no form and from
// one who may write: each gets a message and the server goes on serving both.
TEST_F(DireitosForms, ALayoutRowWithNoFieldIsAnsweredAndTheServerGoesOn) {
    for (const char16_t* provedor : {u"dspCadConfigRelatorios", u"dspAreasRelatorioAuxiliar",
                                     u"dspAreasRelatorioAuxDelecao"}) {
        for (const auto& [usuario, senha] : {std::pair{u"NINGUEM"_s, u"Ninguem1"_s}, std::pair{u"MARIA"_s, u"Certa1"_s}}) {
            auto s = c_->Entra(usuario, senha, u"DMLib"_s, QString::fromUtf16(provedor));
            TClientDataSet ds;
            ds.SetData(s->prov->GetRecords(TParams{}, QString(), true));
            for (int i = 0; i < ds.FieldCount(); ++i)
                ds.Fields(i)->SetRequired(false);
            ds.Append();
            ds.Post();
            QString resposta;
            try {
                const TApplyResult r = s->prov->ApplyUpdates(ds.Delta(), 0);
                resposta = r.ErrorCount == 0 ? u"(gravou)"_s : r.Errors[0].Message;
            } catch (const ERemoteError& e) {
                resposta = e.Message();
            }
            EXPECT_FALSE(resposta.isEmpty()) << usuario.toStdString();
            if (usuario == u"NINGUEM"_s) {
                EXPECT_EQ(resposta.toStdString(), kSemDireito) << usuario.toStdString();
            }
            // the server still answers this connection, and a new one
            TClientDataSet de_novo;
            EXPECT_NO_THROW(de_novo.SetData(s->prov->GetRecords(TParams{}, QString(), true)));
        }
    }
    auto outro = c_->EntraChefe(u"DMLib"_s, u"dspCadFeriados"_s);
    TClientDataSet ds;
    EXPECT_NO_THROW(TCenarioEmpresas::Abre(*outro->prov, ds, {{u"PK", -1}}));
}

} // namespace
