#pragma once
// The client side of the company scenario: MARIA logged in on company 1 of group 10, the framework
// connection, the connection module and the application data module bound to it, every form
// right granted unless a test says otherwise, and the dialogs answered by script (questions from
// a queue, Sim by default; every text kept).
#include "CenarioEmpresas.h"
#include "casos/ServerTestSupport.h"
#include "framework/LibAberturas.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "framework/LibAmbiente.h"
#include "framework/LibDMClient.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/remote/RemoteServer.h"
#include "tests/support/AplicacaoTeste.h"

#include <QDir>
#include <QLabel>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

class EmpresasTeste : public ::testing::Test {
protected:
    void SetUp() override {
        GaranteAplicacao();
        cenario_ = std::make_unique<cenario::TCenarioEmpresas>();
        Conecta(QString::fromUtf16(cenario::kMaria), QString::fromUtf16(cenario::kSenhaMaria), cenario::kPkMaria);
        DefineAcessoDadosPadrao(&AcessoDadosRemoto());
        DefineLeDireitosForm([this](const QString&, int, TDireitosToolBar& d) {
            d = Direitos;
            return true;
        });
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            Focos << p.BotaoFoco;
            if (p.Dialogo == QLatin1String("MensagemBotoes") && !RespostasBotoes.empty()) {
                const int r = RespostasBotoes.front();
                RespostasBotoes.pop_front();
                return r;
            }
            if (p.Tipo == 3 && p.Dialogo == QLatin1String("Mensagem")) {
                if (Respostas.empty()) return 6;
                const int r = Respostas.front();
                Respostas.pop_front();
                return r;
            }
            return 1;
        });
    }
    void TearDown() override {
        DefineRespondedorDialogo(nullptr);
        DefineLeDireitosForm(nullptr);
        DefineAcessoDadosPadrao(nullptr);
        Desconecta();
        cenario_.reset();
    }
    // Logs `usuario` in on a new connection and binds the client's modules to it (company 1).
    void Conecta(const QString& usuario, const QString& senha, int pkUsuario) {
        Desconecta();
        conexao_ = cenario_->Servidor().Conexao();
        conexao_->Login(usuario, senha);
        lib_ = std::make_unique<TCvSharedConnection>();
        lib_->ParentConnection = conexao_.get();
        lib_->ChildName = u"DMLib"_s;
        Ambiente->RemoteServer = lib_.get();
        Ambiente->PkSistema = 3;
        Ambiente->PkUsuario = pkUsuario;
        Ambiente->PkEmpresa = cenario::kMatriz;
        Ambiente->PkGrupoEmpresas = cenario::kGrupoNorte;
        dmClient_ = std::make_unique<TDMClient>();
        dmClient_->SCGeralFinan = conexao_.get();
        dmClient_->ShCLib = lib_.get();
        DMClient = dmClient_.get();
        DMLumetra = new TDMLumetra;
    }
    void Desconecta() {
        delete DMLumetra;
        DMLumetra = nullptr;
        if (Ambiente) Ambiente->RemoteServer = nullptr;
        DMClient = nullptr;
        if (lib_) lib_->Close();
        dmClient_.reset();
        lib_.reset();
        if (conexao_) conexao_->Close();
        conexao_.reset();
    }
    void Executa(const QString& sql) { cenario_->Executa(sql); }
    int Conta(const QString& sql) { return cenario_->Conta(sql); }
    QVariant Valor(const QString& sql) { return cenario_->Valor(sql); }
    // A picture of the form for the build folder.
    static void Fotografa(QWidget* w, const QString& nome) {
        w->grab().save(QDir(QStringLiteral(LUMETRA_BINARY_DIR)).filePath(nome + u".png"_s));
    }

    std::unique_ptr<cenario::TCenarioEmpresas> cenario_;
    std::unique_ptr<TCvSocketConnection> conexao_;
    std::unique_ptr<TCvSharedConnection> lib_;
    std::unique_ptr<TDMClient> dmClient_;
    TDireitosToolBar Direitos{true, true, true, true, true};
    QStringList Textos;
    // the button each question focused on showing, in the order of Textos
    QStringList Focos;
    std::deque<int> Respostas;
    // the buttons chosen (by index) in the questions with buttons of their own; the second
    // button when none is left
    std::deque<int> RespostasBotoes;
};
