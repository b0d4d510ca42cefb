// Another user's authorisation of one operation, over the wire: CLARA may only open the regions'
// and the payables settlements' forms; DEMO (a general supervisor) authorises her; ESTAGIO is a
// user of the system without any form. What a client sends without a granted authorisation, with
// one already used, refused, on another connection or past its time, is refused with the rights
// message and writes nothing; the host's log tells who authorised what for whom.
#include "CenarioEmpresas.h"
#include "db/CriaBancoDados.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/remote/CodigoDataRequest.h"
#include "platform/remote/RemoteDataProvider.h"
#include "server/LibAutorizacaoDireito.h"
#include "server/LibDireitosForms.h"
#include "server/LibLoginServidor.h"
#include "tests/server/casos/ServerTestSupport.h"
#include "tests/support/SenhaTeste.h"
#include <QMutex>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using cenario::TCenarioEmpresas;

namespace {

const QString kRecusaSemDireito = QString::fromUtf16(kUsuarioSemDireito);
const QString kProvedorAutorizacao = u"dspAutorizacaoOperacao"_s;

// What the host's log received while a test ran.
QMutex g_mutexLog;
QStringList g_log;
void GuardaLog(QtMsgType, const QMessageLogContext&, const QString& texto) {
    QMutexLocker lock(&g_mutexLog);
    g_log.append(texto);
}

class AutorizacaoOperacao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        c_ = new TCenarioEmpresas();
        for (
            const QString& sql : {
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (52, 'CLARA', 52, 'N', 'S')"_s,
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (53, 'ESTAGIO', 53, 'N', 'S')"_s,
                u"insert into USUARIOS (PK, NOME, CODIGOUSUARIO, SUPERVISORGERAL, ATIVO) values (80, 'DEMO', 80, 'S', 'S')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (70, 52, 3, 'N')"_s,
                u"insert into USUARIOSPORSISTEMA (PK, FK_USUARIOS, FK_SISTEMAS, SUPERVISOR) values (71, 53, 3, 'N')"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (72, 70, 1)"_s,
                u"insert into EMPRESASUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_EMPRESAS) values (73, 71, 1)"_s,
                u"insert into FORMSUSUARIO (PK, FK_USUARIOSPORSISTEMA, FK_FORMS, ACESSO, INCLUE, ALTERA, "
                u"EXCLUE, "
                u"IMPRIME)\n"
                "select next value for G_FORMSUSUARIO, 70, F.PK, 'S', 'N', 'N', 'N', 'N' from FORMS F\n"
                "where F.FK_SISTEMAS = 3 and upper(F.NOMEINTERNO) in ('CADREGIAO', 'CADBAIXATITULOSPAGAR')"_s,
            })
            c_->Executa(sql);
        senhateste::Define(c_->Servidor().Anexo(), u"CLARA"_s, u"CLARA1"_s);
        senhateste::Define(c_->Servidor().Anexo(), u"ESTAGIO"_s, u"ESTAGIO1"_s);
        senhateste::Define(c_->Servidor().Anexo(), u"DEMO"_s, u"DEMO1"_s);
    }
    static void TearDownTestSuite() {
        delete c_;
        c_ = nullptr;
    }
    void SetUp() override {
        // wrong passwords typed here wait for nothing
        DefineEsperaLogin([](int) {});
        {
            QMutexLocker lock(&g_mutexLog);
            g_log.clear();
        }
        anterior_ = qInstallMessageHandler(&GuardaLog);
        s_ = c_->Entra(u"CLARA"_s, u"CLARA1"_s, u"DmCadRegiao"_s, u"dspCadRegiao"_s);
        lib_.ParentConnection = s_->conexao.get();
        lib_.ChildName = u"DMLib"_s;
    }
    void TearDown() override {
        lib_.Close();
        s_.reset();
        qInstallMessageHandler(anterior_);
        DefineEsperaLogin({});
        DefineRelogioAutorizacao({});
    }

    // A request to the authorisation provider: its answer, or the server's refusal.
    QString Pede(const QVariantList& pedido) {
        try {
            return lib_.AS_DataRequest(kProvedorAutorizacao, pedido).toString();
        } catch (const ERemoteError& e) {
            return e.Message();
        }
    }
    QString Confere(const QString& nome, const QString& senha) {
        return Pede({QLatin1String(kConfereAutorizante), nome, senha});
    }
    QString Autoriza(const QString& form, int tipo) {
        return Pede({QLatin1String(kAutorizaOperacao), form, tipo});
    }

    // A new region through the regions' provider, in a transaction of its own or the client's.
    QString IncluiRegiao(int pk, bool transacaoDoCliente = false, int fim = drCommit) {
        TClientDataSet ds;
        try {
            TCenarioEmpresas::Abre(*s_->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
            ds.Append();
            ds.FieldByName(u"PK"_s)->SetAsInteger(pk);
            ds.FieldByName(u"CODREGIAO"_s)->SetAsInteger(pk);
            ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"REGIAO %1"_s.arg(pk));
            ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
            ds.Post();
            if (transacaoDoCliente) s_->prov->DataRequest(int(drIniciaTransacao));
            const TApplyResult r = s_->prov->ApplyUpdates(ds.Delta(), 0);
            if (transacaoDoCliente) s_->prov->DataRequest(r.ErrorCount == 0 ? fim : int(drRollBack));
            return r.ErrorCount == 0 ? u"(gravou)"_s : r.Errors[0].Message;
        } catch (const ERemoteError& e) {
            if (transacaoDoCliente) s_->prov->DataRequest(int(drRollBack));
            return e.Message();
        }
    }
    int Regioes(int pk) { return c_->Conta(u"select count(*) from REGIAO where PK = %1"_s.arg(pk)); }
    static QString Log() {
        QMutexLocker lock(&g_mutexLog);
        return g_log.join(u'\n');
    }

    static TCenarioEmpresas* c_;
    std::unique_ptr<cenario::TSessao> s_;
    TCvSharedConnection lib_;
    QtMessageHandler anterior_ = nullptr;
};

TCenarioEmpresas* AutorizacaoOperacao::c_ = nullptr;

TEST_F(AutorizacaoOperacao, AuthorisedOnceThenAskedAgain) {
    EXPECT_EQ(IncluiRegiao(9801), kRecusaSemDireito);
    EXPECT_EQ(Confere(u"demo"_s, u"demo1"_s), u"80"_s);
    EXPECT_EQ(Autoriza(u"CadRegiao"_s, 0), u"true"_s);
    EXPECT_EQ(IncluiRegiao(9801), u"(gravou)"_s);
    EXPECT_EQ(Regioes(9801), 1);
    // the next region asks again; the same request sent again is no authorisation
    EXPECT_EQ(IncluiRegiao(9802), kRecusaSemDireito);
    EXPECT_EQ(Autoriza(u"CadRegiao"_s, 0), kRecusaSemDireito);
    EXPECT_EQ(IncluiRegiao(9802), kRecusaSemDireito);
    EXPECT_EQ(Regioes(9802), 0);
    const QString log = Log();
    EXPECT_TRUE(log.contains(u"DEMO autorizou inclusão em CadRegiao para CLARA (127.0.0.1)"_s))
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"usada"_s)) << log.toStdString();
    EXPECT_FALSE(log.contains(u"DEMO1"_s)) << "a senha no registro";
}

// Requests that claim what the server did not grant: an authorisation without a password checked,
// after a wrong password, by a user without the right, of another kind or another form.
TEST_F(AutorizacaoOperacao, WhatWasNotGrantedIsRefused) {
    struct Caso {
        const char* caso;
        const char16_t* nome; // the user checked first (null: none)
        const char16_t* senha;
        const char16_t* form;
        int tipo;
        const char16_t* resposta; // to the authorisation (null: the rights message)
    };
    const Caso casos[] = {
        {"no password checked", nullptr, nullptr, u"CadRegiao", 0, nullptr},
        {"a wrong password", u"DEMO", u"errada", u"CadRegiao", 0, nullptr},
        {"an unknown user", u"FULANO", u"x", u"CadRegiao", 0, nullptr},
        {"a user without the right", u"ESTAGIO", u"ESTAGIO1", u"CadRegiao", 0, u"false"},
        {"the clerk herself", u"CLARA", u"CLARA1", u"CadRegiao", 0, u"false"},
        {"a change, not an insert", u"DEMO", u"DEMO1", u"CadRegiao", 1, u"true"},
        {"a delete, not an insert", u"DEMO", u"DEMO1", u"CadRegiao", 3, u"true"},
        {"another form's insert", u"DEMO", u"DEMO1", u"CadBancos", 0, u"true"},
        // the form named otherwise than the system names it: no save would ever use it
        {"the form's name in other capitals", u"DEMO", u"DEMO1", u"cadregiao", 0, u"false"},
        {"the form's name with a blank after it", u"DEMO", u"DEMO1", u"CadRegiao ", 0, u"false"},
        {"a kind that does not exist", u"DEMO", u"DEMO1", u"CadRegiao", 9, nullptr},
        {"a form with no name", u"DEMO", u"DEMO1", u"", 0, nullptr},
    };
    int pk = 9810;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.nome) Confere(QString::fromUtf16(c.nome), QString::fromUtf16(c.senha));
        EXPECT_EQ(Autoriza(QString::fromUtf16(c.form), c.tipo),
                  c.resposta ? QString::fromUtf16(c.resposta) : kRecusaSemDireito);
        EXPECT_EQ(IncluiRegiao(++pk), kRecusaSemDireito);
        EXPECT_EQ(Regioes(pk), 0);
    }
    EXPECT_TRUE(Log().contains(u"ESTAGIO não tem direito de inclusão em CadRegiao, pedida por CLARA"_s))
        << Log().toStdString();
}

// A wrong password of the authorising user counts for his name, as his own login would, and never
// for the clerk's, who logs in as before.
TEST_F(AutorizacaoOperacao, WrongPasswordCountsForTheAuthorisingUser) {
    const int clara = FalhasLoginUsuario(u"CLARA"_s, u"127.0.0.1"_s);
    const int estagio = FalhasLoginUsuario(u"ESTAGIO"_s, u"127.0.0.1"_s);
    EXPECT_EQ(Confere(u"ESTAGIO"_s, u"errada"_s), QString::fromUtf16(kUsuarioSenhaNaoCadastrado));
    EXPECT_EQ(FalhasLoginUsuario(u"ESTAGIO"_s, u"127.0.0.1"_s), estagio + 1);
    EXPECT_EQ(FalhasLoginUsuario(u"CLARA"_s, u"127.0.0.1"_s), clara);
    EXPECT_EQ(Confere(u"ESTAGIO"_s, u"ESTAGIO1"_s), u"53"_s);
}

// In the client's transaction the operation lasts until its commit: a rollback leaves it for the
// user's next try, the commit ends it.
TEST_F(AutorizacaoOperacao, ClientsTransactionEndsItAtCommit) {
    Confere(u"DEMO"_s, u"DEMO1"_s);
    ASSERT_EQ(Autoriza(u"CadRegiao"_s, 0), u"true"_s);
    EXPECT_EQ(IncluiRegiao(9831, true, drRollBack), u"(gravou)"_s);
    EXPECT_EQ(Regioes(9831), 0);
    EXPECT_EQ(IncluiRegiao(9831, true, drCommit), u"(gravou)"_s);
    EXPECT_EQ(Regioes(9831), 1);
    EXPECT_EQ(IncluiRegiao(9832, true, drCommit), kRecusaSemDireito);
    EXPECT_EQ(Regioes(9832), 0);
}

// One authorisation, one operation, whatever other modules of the connection do meanwhile: their
// transactions begun, rolled back or committed neither free it for a second write nor end it
// early. Each case is a sequence of steps; "R" is the regions' module the authorisation is for,
// "P" the countries' module.
TEST_F(AutorizacaoOperacao, TransacoesDeOutrosModulosNaoRenovamNemEncerram) {
    TCvSharedConnection paises;
    paises.ParentConnection = s_->conexao.get();
    paises.ChildName = u"DMCadPaises"_s;
    TRemoteDataProvider dspPaises(&paises, u"dspPaises"_s);
    struct Caso {
        const char* caso;
        const char* passos;     // I: begin R, W: write a region in R, C/B: commit/rollback R,
                                // i: begin P, c/b: commit/rollback P
        const char* resultados; // one per W: G wrote, X refused
        int gravadas;           // regions kept
    };
    const Caso casos[] = {
        {"other module's rollback between write and commit", "IWibCIWC", "GX", 1},
        {"other module's commit between write and commit", "IWicCIWC", "GX", 1},
        {"other module's commit, then the write rolled back and tried again", "IWicBIWC", "GG", 1},
        {"ten rounds of the interleaving", "IWibCIWibCIWibCIWibCIWibC", "GXXXX", 1},
    };
    int pk = 9900;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Confere(u"DEMO"_s, u"DEMO1"_s);
        ASSERT_EQ(Autoriza(u"CadRegiao"_s, 0), u"true"_s);
        const int primeira = pk + 1;
        // one new region for each write, read before any step
        std::vector<QByteArray> deltas;
        for (const char* p = c.passos; *p; ++p) {
            if (*p != 'W') continue;
            TClientDataSet ds;
            TCenarioEmpresas::Abre(*s_->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
            ds.Append();
            ds.FieldByName(u"PK"_s)->SetAsInteger(++pk);
            ds.FieldByName(u"CODREGIAO"_s)->SetAsInteger(pk);
            ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"REGIAO %1"_s.arg(pk));
            ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
            ds.Post();
            deltas.push_back(ds.Delta());
        }
        QString obtidos;
        QStringList motivos;
        // a transaction the server already ended (a refused write takes it back) answers an error
        const auto pede = [](TRemoteDataProvider& prov, int codigo) {
            try {
                prov.DataRequest(codigo);
            } catch (const ERemoteError&) {
            }
        };
        for (const char* p = c.passos; *p; ++p) {
            switch (*p) {
            case 'I': pede(*s_->prov, int(drIniciaTransacao)); break;
            case 'C': pede(*s_->prov, int(drCommit)); break;
            case 'B': pede(*s_->prov, int(drRollBack)); break;
            case 'i': pede(dspPaises, int(drIniciaTransacao)); break;
            case 'c': pede(dspPaises, int(drCommit)); break;
            case 'b': pede(dspPaises, int(drRollBack)); break;
            case 'W': {
                // the row was read before the steps: a read ends the module's open transaction
                const QByteArray& delta = deltas[size_t(obtidos.size())];
                try {
                    const TApplyResult r = s_->prov->ApplyUpdates(delta, 0);
                    obtidos += r.ErrorCount == 0 ? u'G' : u'X';
                    if (r.ErrorCount) motivos << r.Errors[0].Message;
                } catch (const ERemoteError& e) {
                    obtidos += u'X';
                    motivos << e.Message();
                }
                break;
            }
            default: break;
            }
        }
        EXPECT_EQ(obtidos, QString::fromLatin1(c.resultados)) << motivos.join(u" | "_s).toStdString();
        EXPECT_EQ(c_->Conta(u"select count(*) from REGIAO where PK between %1 and %2"_s.arg(primeira).arg(pk)),
                  c.gravadas);
        pede(*s_->prov, int(drRollBack));
        Pede({QLatin1String(kEncerraAutorizacao)});
    }
}

// The operation belongs to the connection that asked for it, and to its time: another connection
// of the same clerk, a checked password left too long, or an operation left unsaved past its
// time, authorise nothing.
TEST_F(AutorizacaoOperacao, OtherConnectionsAndLateRequestsAreRefused) {
    Confere(u"DEMO"_s, u"DEMO1"_s);
    ASSERT_EQ(Autoriza(u"CadRegiao"_s, 0), u"true"_s);
    {
        auto outra = c_->Entra(u"CLARA"_s, u"CLARA1"_s, u"DmCadRegiao"_s, u"dspCadRegiao"_s);
        TClientDataSet ds;
        TCenarioEmpresas::Abre(*outra->prov, ds, {{u"TipoSelect", 3}, {u"PK", -1}});
        ds.Append();
        ds.FieldByName(u"PK"_s)->SetAsInteger(9841);
        ds.FieldByName(u"CODREGIAO"_s)->SetAsInteger(9841);
        ds.FieldByName(u"DESCRICAO"_s)->SetAsString(u"OUTRA"_s);
        ds.FieldByName(u"FK_EMPRESAS"_s)->SetAsInteger(1);
        ds.Post();
        try {
            const TApplyResult r = outra->prov->ApplyUpdates(ds.Delta(), 0);
            ADD_FAILURE() << "gravou em outra conexão: " << r.ErrorCount;
        } catch (const ERemoteError& e) {
            EXPECT_EQ(e.Message(), kRecusaSemDireito);
        }
        EXPECT_EQ(Regioes(9841), 0);
    }

    auto agora = std::chrono::steady_clock::now();
    DefineRelogioAutorizacao([&agora] { return agora; });
    // the operation granted above, left unsaved past its time
    Confere(u"DEMO"_s, u"DEMO1"_s);
    ASSERT_EQ(Autoriza(u"CadRegiao"_s, 0), u"true"_s);
    agora += std::chrono::minutes(kMinutosAutorizacao) + std::chrono::seconds(1);
    EXPECT_EQ(IncluiRegiao(9842), kRecusaSemDireito);
    // a password checked too long before the authorisation
    Confere(u"DEMO"_s, u"DEMO1"_s);
    agora += std::chrono::seconds(kSegundosConferencia + 1);
    EXPECT_EQ(Autoriza(u"CadRegiao"_s, 0), kRecusaSemDireito);
    EXPECT_EQ(IncluiRegiao(9842), kRecusaSemDireito);
    EXPECT_EQ(Regioes(9842), 0);
}

// The operation's keys: the settlement form reads its new keys before it saves; they are given
// only while an insert is authorised on a form that writes the table.
TEST_F(AutorizacaoOperacao, KeysOnlyWhileAnInsertIsAuthorised) {
    const auto reserva = [this](const QString& generator) {
        TRemoteParams nome{{u"NOME"_s, TipoCampo::String, generator, 1}};
        try {
            lib_.AS_GetRecords(
                u"DSPGenericoCorvane"_s, nome,
                u"Select Gen_ID(%1, 1) from RDB$GENERATORS where RDB$GENERATOR_NAME = :NOME"_s.arg(
                    generator));
        } catch (const ERemoteError& e) {
            return e.Message();
        }
        return u"(reservou)"_s;
    };
    EXPECT_EQ(reserva(u"G_BAIXAPAGARRECEBER"_s), kRecusaSemDireito);
    Confere(u"DEMO"_s, u"DEMO1"_s);
    ASSERT_EQ(Autoriza(u"CadBaixaTitulosPagar"_s, 0), u"true"_s);
    EXPECT_EQ(reserva(u"G_BAIXAPAGARRECEBER"_s), u"(reservou)"_s);
    EXPECT_EQ(reserva(u"G_PARCELASPAGASBAIXA"_s), u"(reservou)"_s);
    // not the regions' keys: that is another form
    EXPECT_EQ(reserva(u"G_REGIAO"_s), kRecusaSemDireito);
    // a request the provider does not know
    EXPECT_EQ(Pede({u"Qualquer"_s}), u"Pedido desconhecido ao provedor dspAutorizacaoOperacao."_s);
    // the client ends the operation: no more keys
    EXPECT_EQ(Pede({QLatin1String(kEncerraAutorizacao)}), u"true"_s);
    EXPECT_EQ(reserva(u"G_BAIXAPAGARRECEBER"_s), kRecusaSemDireito);
}

} // namespace
