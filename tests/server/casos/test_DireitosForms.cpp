// The form rights behind the register forms' saves, enforced by the server over the wire: a clerk
// granted only the access to the regions' form, and one granted no form at all, send the changes
// the forms would send through the providers of banks, countries, holidays and regions. Each is
// refused with the rights message and writes nothing; once granted the form, the same change goes
// through.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/RemoteDataProvider.h"
#include "server/LibDireitosForms.h"
#include "server/ModulosLumetra.h"
#include "server/urDmCadastrosEmpresas.h"
#include "tests/server/casos/ServerTestSupport.h"
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

const std::string kSemDireito = QString::fromUtf16(kUsuarioSemDireito).toStdString();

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
            })
            c_->Executa(sql);
        DefineSenhaUsuario(c_->Servidor().Anexo(), u"CLARA"_s, u"Clara1"_s);
        DefineSenhaUsuario(c_->Servidor().Anexo(), u"NINGUEM"_s, u"Ninguem1"_s);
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
};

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
         u"select count(*) from BANCOS where DESCRICAO = 'BANCO RENOMEADO'"},
        {"a country added", u"DMCadPaises", u"dspPaises",
         [](TRemoteDataProvider& p, TClientDataSet& ds) {
             TCenarioEmpresas::Abre(p, ds, {{u"PK", -1}});
         },
         [](TClientDataSet& ds) {
             ds.Append();
             ds.FieldByName(u"PK"_s)->SetAsInteger(9901);
             ds.FieldByName(u"NOME"_s)->SetAsString(u"PAIS NOVO"_s);
             ds.Post();
         },
         u"select count(*) from PAISES where PK = 9901"},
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
         u"select count(*) from FERIADOS where PK = 9902"},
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
         u"select count(*) from REGIAO where PK = 9903"},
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

    // Granted the right the change needs on each form, the same change goes through.
    c_->Executa(u"update FORMSUSUARIO set INCLUE = 'S' where PK = 900"_s);
    for (const char* form : {"CADBANCOS", "CADPAISES", "CADFERIADOS"})
        c_->Executa(u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                    u"EXCLUE,\n"
                    "  IMPRIME) select next value for G_FORMSUSUARIO, 70, F.PK, 'S', '%1', '%2', 'N', 'N' "
                    "from FORMS F\n"
                    "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) = '%3'"_s.arg(
                        QLatin1String(qstrcmp(form, "CADBANCOS") == 0 ? "N" : "S"),
                        QLatin1String(qstrcmp(form, "CADBANCOS") == 0 ? "S" : "N"), QLatin1String(form)));
    for (const TEscrita& e : EscritasDosCadastros()) {
        EXPECT_EQ(Grava(*c_, u"CLARA"_s, u"Clara1"_s, e), "(gravou)") << e.caso;
        EXPECT_EQ(c_->Conta(QString::fromUtf16(e.gravado)), 1) << e.caso;
    }
}

// The forms come from the register forms' own definitions; a provider that the client also writes
// through elsewhere (the companies' register) has none and is left to the rest of the checks.
TEST_F(DireitosForms, ProvidersTakeTheirFormsFromTheFormsDefinitions) {
    EXPECT_EQ(FormsDoProvider(u"DmCadBancos"_s, u"dspCadBancos"_s), QStringList{u"CadBancos"_s});
    EXPECT_EQ(FormsDoProvider(u"RDMLib"_s, u"dspCadFeriados"_s), QStringList{u"CadFeriados"_s});
    EXPECT_EQ(FormsDoProvider(u"DmCadNotaEmpenho"_s, u"dspNotaEmpenho"_s),
              (QStringList{u"CadNotaEmpenhoReceber"_s, u"CadNotaEmpenhoPagar"_s}));
    EXPECT_TRUE(FormsDoProvider(u"DmCadRegiao"_s, u"dspCadBancos"_s).isEmpty());
    EXPECT_TRUE(FormsDoProvider(u"CadEmpresasDm"_s, u"dspCadEmpresas"_s).isEmpty());
}

} // namespace
