/*
 * Prepares each startup test with a fresh environment, an ini file in a temporary folder and
 * scripted answers in place of the user. Dialogs and forms are recorded as they appear and
 * answered from two queues, which a test fills beforehand in the order it expects.
 */
#include "InicializacaoTeste.h"

#include "client/FLibNumeroIP.h"
#include "client/FLibSenhaEntrada.h"
#include "client/FLibSplashScreen.h"
#include "client/LibInicializacao.h"
#include "framework/LibAmbiente.h"
#include "platform/core/IniFile.h"
#include "tests/support/AplicacaoTeste.h"

using namespace Qt::StringLiterals;

QApplication* AplicacaoTeste() { return GaranteAplicacao(); }

void TesteInicializacao::SetUp() {
    AplicacaoTeste();
    Pasta = std::make_unique<QTemporaryDir>();
    Ambiente->PkUsuario = 0;
    Ambiente->NomeUsuario.clear();
    Ambiente->PkEmpresa = 0;
    Ambiente->CodigoEmpresa = 0;
    Ambiente->Terminando = false;
    Ambiente->RemoteServer = nullptr;
    DefineAmbienteLumetra();
    // Set after DefineAmbienteLumetra, so that the temporary path is the one that stands.
    Ambiente->ArquivoIni = Pasta->filePath(u"Lumetra.ini"_s);
    TempoMinimoSplash = 0;
    DadosSeguranca() = TFonteDadosSeguranca{};
    DadosSeguranca().SetPkEmpresa = [](int pk) {
        Ambiente->PkEmpresa = pk;
        GravaIniConfiguracao(u"Client"_s, u"EmpresaSelecionada"_s,
                             QString::number(pk));
    };
    DadosSeguranca().CarregaDadosEmpresa = [] {};
    DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
        Mensagens.append(p);
        // A dialog without a prepared answer gets 1, while a form without one fails the test.
        if (RespostasMensagem.empty()) return 1;
        const int r = RespostasMensagem.front();
        RespostasMensagem.pop_front();
        return r;
    });
    DefineRespondedorForm([this](QDialog& f) -> std::optional<int> {
        FormsVistos << QString::fromLatin1(f.metaObject()->className());
        if (RespostasForm.empty()) {
            ADD_FAILURE() << "formulário sem resposta: " << f.metaObject()->className();
            return QDialog::Rejected;
        }
        // Taken off the queue before it runs, so that a form opened from within the answer gets
        // the next one.
        auto r = std::move(RespostasForm.front());
        RespostasForm.pop_front();
        return r(f);
    });
}

void TesteInicializacao::TearDown() {
    // Both handlers hold this fixture's address and must be gone before it is destroyed.
    DefineRespondedorDialogo({});
    DefineRespondedorForm({});
    DefineArquivoPrograma({});
    DadosSeguranca() = DadosSegurancaServidor();
    EXPECT_TRUE(RespostasForm.empty()) << "formulários esperados e não mostrados: " << RespostasForm.size();
    Ambiente->Terminando = false;
    Ambiente->RemoteServer = nullptr;
}

QString TesteInicializacao::Ini() const {
    return Ambiente->ArquivoIni;
}

void TesteInicializacao::GravaIni(const QString& Secao, const QString& Chave, const QString& Valor) {
    TIniFile(Ini()).WriteString(Secao, Chave, Valor);
}

QString TesteInicializacao::LeIni(const QString& Secao, const QString& Chave) {
    // The default tells a missing key from one stored empty.
    return TIniFile(Ini()).ReadString(Secao, Chave, u"<ausente>"_s);
}

QStringList TesteInicializacao::TextosMensagens() const {
    QStringList l;
    for (const TPerguntaDialogo& p : Mensagens)
        l << p.Texto;
    return l;
}
