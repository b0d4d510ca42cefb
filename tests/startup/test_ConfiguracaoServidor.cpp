// The connection part of Lumetra.ini, the dialog that asks for the server and the folder chooser.
#include "InicializacaoTeste.h"

#include "client/FLibDirectoryDialog.h"
#include "client/FLibNumeroIP.h"
#include "client/LibInicializacao.h"
#include "components/CLibEditChar.h"
#include "components/CLibEditNum.h"
#include "framework/LibAmbiente.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Configuracao = TesteInicializacao;

// The queued routine copies what the dialog opened with into locals, types other values and
// confirms. The checks after the call then cover three places: the values first offered, what
// reached the file and what the Pega functions return.
TEST_F(Configuracao, PrimeiraExecucaoSemArquivoPedeServidorEGravaOQueFoiConfirmado) {
    QString ip, nome, caminho;
    // -1 is no default, so a routine that did not run shows up in the check against 211.
    int porta = -1;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        // The queue hands over a plain QDialog and static_cast checks nothing, so routines must be
        // queued in the order in which the forms appear.
        auto& f = static_cast<TFNumeroIP&>(d);
        ip = f.EcNumeroIP->text();
        nome = f.EcNomeServidor->text();
        porta = int(f.ENPorta->AsInteger());
        f.EcNumeroIP->setText(u"10.0.0.5"_s);
        f.ENPorta->SetAsInteger(3050);
        f.ECCaminhoAtualizacao->setText(u"/srv/versao"_s);
        f.BtnConfirma->click();
        // The click runs the dialog's own confirmation; returning its result, and not a fixed
        // Accepted, lets a refusal reach LeConfiguracaoServidor.
        return f.result();
    });
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_EQ(ip, u"127.0.0.1"_s);
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(porta, 211);
    EXPECT_EQ(LeIni(u"Server"_s, u"IpServer"_s), u"10.0.0.5"_s);
    EXPECT_EQ(LeIni(u"Server"_s, u"NomeServer"_s), QString());
    EXPECT_EQ(LeIni(u"Server"_s, u"PortaServer"_s), u"3050"_s);
    EXPECT_EQ(LeIni(u"Atualização"_s, u"Path"_s), u"/srv/versao"_s);
    EXPECT_EQ(PegaIpServidor(), u"10.0.0.5"_s);
    EXPECT_EQ(PegaPortaServidor(), 3050);
    EXPECT_EQ(PegaCaminhoAtualizacao(), u"/srv/versao"_s);
}

TEST_F(Configuracao, DialogoCanceladoNaoGravaNemMudaOsValoresEmUso) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"10.1.1.1"_s);
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    TIniFile(Ini()).EraseSection(u"Server");
    RespostasForm.push_back([](QDialog&) { return QDialog::Rejected; });
    EXPECT_FALSE(LeConfiguracaoServidor(false));
    EXPECT_EQ(PegaIpServidor(), u"10.1.1.1"_s);
    // This is the text LeIni gives for a key that is not there. A cancelled dialog that wrote an
    // empty address would give an empty string instead.
    EXPECT_EQ(LeIni(u"Server"_s, u"IpServer"_s), u"<ausente>"_s);
}

// Either key alone is enough to skip the question. The port is missing from the section in both
// rounds, so 211 is what the read falls back to.
TEST_F(Configuracao, ComNomeOuEnderecoPreenchidoNaoPergunta) {
    struct Caso {
        const char* chave;
        const char* valor;
    };
    const Caso casos[] = {{"NomeServer", "SRV1"}, {"IpServer", "192.168.0.9"}};
    for (const Caso& c : casos) {
        // Without this the name of the first round would still be there in the second, and the
        // address would not be tested alone.
        TIniFile(Ini()).EraseSection(u"Server");
        GravaIni(u"Server"_s, QString::fromLatin1(c.chave), QString::fromLatin1(c.valor));
        EXPECT_TRUE(LeConfiguracaoServidor(false)) << c.chave;
        EXPECT_EQ(PegaPortaServidor(), 211) << c.chave;
    }
    EXPECT_TRUE(FormsVistos.isEmpty());
}

TEST_F(Configuracao, EmpresaSelecionadaQueNaoEhNumeroEhNenhumaEmpresa) {
    struct Caso {
        const char* texto;
        int empresa;
    };
    // The text counts as a number as a whole or not at all: spaces around 12 are accepted, while
    // "3x" gives 0 and not 3.
    const Caso casos[] = {{"", 0}, {"7", 7}, {" 12 ", 12}, {"abc", 0}, {"3x", 0}, {"-", 0}};
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    for (const Caso& c : casos) {
        GravaIni(u"Client"_s, u"EmpresaSelecionada"_s,
                 QString::fromLatin1(c.texto));
        // -1 is none of the expected results, so a read that left the field alone would fail even
        // the cases that expect 0.
        Ambiente->PkEmpresa = -1;
        ASSERT_TRUE(LeConfiguracaoServidor(false)) << c.texto;
        EXPECT_EQ(Ambiente->PkEmpresa, c.empresa) << c.texto;
    }
}

TEST_F(Configuracao, ValoresDoClienteVaoParaOAmbiente) {
    GravaIni(u"Server"_s, u"NomeServer"_s, u"SRV"_s);
    GravaIni(u"Client"_s, u"EnvioEmailOutLook"_s, u"S"_s);
    GravaIni(u"Client"_s, u"ExtensaoRelatorio"_s, u"PRN"_s);
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_TRUE(Ambiente->EnvioEmailOutLook);
    EXPECT_EQ(Ambiente->ExtensaoRelatorio, u"PRN"_s);
    // Case matters here: "S" turned the option on, "s" leaves it off.
    GravaIni(u"Client"_s, u"EnvioEmailOutLook"_s, u"s"_s);
    GravaIni(u"Client"_s, u"ExtensaoRelatorio"_s, QString());
    // The key is removed after being written empty, so the TXT expected below is the default for a
    // missing key, not for an empty one.
    TIniFile(Ini()).DeleteKey(u"Client", u"ExtensaoRelatorio");
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_FALSE(Ambiente->EnvioEmailOutLook);
    EXPECT_EQ(Ambiente->ExtensaoRelatorio, u"TXT"_s);
}

TEST_F(Configuracao, ArquivoSomenteLeituraAvisaETerminaAInicializacao) {
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    DefineArquivoPrograma(Pasta->filePath(u"LumetraSomenteLeitura"_s));
    EXPECT_FALSE(InicializaUnidades());
    EXPECT_TRUE(Ambiente->Terminando);
    // ASSERT, because the checks after it index the first message and would read outside an empty
    // list.
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto,
              u"Atributos do arquivo:"_s + Ini() + u" não permitem gravação."_s);
    EXPECT_EQ(Mensagens[0].Tipo, 1);
    // The file lives in the test's temporary folder, so the owner can write to it again before the
    // fixture is torn down.
    QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(Configuracao, NomeDoServidorDigitadoMontaOCaminhoDeAtualizacao) {
    TFNumeroIP f;
    f.EcNomeServidor->setFocus();
    f.EcNomeServidor->setText(QString());
    // Qt emits textEdited for edits by the user and not for setText, so the test emits it by hand.
    // The field was emptied just before, so the SRV1 in the path comes from the signal's argument.
    emit f.EcNomeServidor->textEdited(u"SRV1"_s);
    EXPECT_EQ(f.ECCaminhoAtualizacao->text(), u"\\\\SRV1\\Arquivos Comuns\\Versao"_s);
}

// Letters typed in the server's name, as a person types them, build the update path at each key.
TEST_F(Configuracao, NomeDigitadoLetraALetraMontaOCaminho) {
    TFNumeroIP f;
    f.show();
    f.EcNomeServidor->setFocus();
    f.EcNomeServidor->setText(QString());
    QTest::keyClicks(f.EcNomeServidor, u"SRV2"_s);
    EXPECT_EQ(f.EcNomeServidor->text(), u"SRV2"_s);
    EXPECT_EQ(f.ECCaminhoAtualizacao->text(), u"\\\\SRV2\\Arquivos Comuns\\Versao"_s);
    // Deleting is an edit too: with SRV2 cut to SRV the path loses its 2 as well.
    QTest::keyClick(f.EcNomeServidor, Qt::Key_Backspace);
    EXPECT_EQ(f.ECCaminhoAtualizacao->text(), u"\\\\SRV\\Arquivos Comuns\\Versao"_s);
}

// A port outside 1..65535 is refused in the dialog (87636 would be cut to 22100); one written by
// hand in the file brings the dialog back instead of connecting somewhere else.
TEST_F(Configuracao, PortaForaDaFaixaERecusada) {
    // 87636 - 65536 = 22100 is what 16 bits would keep. 65536 and 65535 lie on either side of the
    // upper limit, and 1 is the lowest port accepted.
    struct Caso {
        int porta;
        bool aceita;
    } const casos[] = {{87636, false}, {65536, false}, {65535, true}, {1, true}};
    for (const Caso& c : casos) {
        Mensagens.clear();
        TFNumeroIP f;
        f.EcNumeroIP->setText(u"127.0.0.1"_s);
        f.ENPorta->SetAsInteger(c.porta);
        f.BtnConfirma->click();
        // A QDialog starts with the result Rejected, so one that refused the click and stayed open
        // compares as not accepted.
        EXPECT_EQ(f.result() == QDialog::Accepted, c.aceita) << c.porta;
        EXPECT_EQ(TextosMensagens().contains(u"Porta inválida. Informe um número entre 1 e 65535."_s), !c.aceita)
            << c.porta;
    }
    // The address is filled in, which by itself would keep the dialog away; it is the port that
    // brings it up here.
    GravaIni(u"Server"_s, u"IpServer"_s, u"127.0.0.1"_s);
    GravaIni(u"Server"_s, u"PortaServer"_s, u"87636"_s);
    int mostrada = 0;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TFNumeroIP&>(d);
        mostrada = int(f.ENPorta->AsInteger());
        f.ENPorta->SetAsInteger(3050);
        f.BtnConfirma->click();
        return f.result();
    });
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    // The dialog shows the port as the file has it, not cut to 22100, so the user sees the number
    // to correct.
    EXPECT_EQ(mostrada, 87636);
    EXPECT_EQ(PegaPortaServidor(), 3050);
    EXPECT_EQ(LeIni(u"Server"_s, u"PortaServer"_s), u"3050"_s);
}

TEST_F(Configuracao, ObterHostEObterIPSemDadosOuLocal) {
    TFNumeroIP f;
    f.EcNumeroIP->setText(u"127.0.0.1"_s);
    f.BtnObterHost->click();
    EXPECT_EQ(f.EcNomeServidor->text(), u"LocalHost"_s);
    EXPECT_TRUE(Mensagens.isEmpty());
    f.EcNumeroIP->clear();
    f.BtnObterHost->click();
    // The first click left LocalHost here. Without clearing it BtnObterIP would have a name to
    // look up instead of asking for one.
    f.EcNomeServidor->clear();
    f.BtnObterIP->click();
    EXPECT_EQ(TextosMensagens(),
              (QStringList{u"Informe o número de IP do Computador Servidor."_s,
                           u"Informe o Nome do Computador Servidor."_s}));
    EXPECT_EQ(Mensagens[0].Tipo, 2);
}

TEST_F(Configuracao, NomeQueNaoCorrespondeAoIPPodeSerCorrigido) {
    TFNumeroIP f;
    f.EcNomeServidor->setText(u"localhost"_s);
    f.EcNumeroIP->setText(u"10.9.9.9"_s);
    f.ENPorta->SetAsInteger(211);
    RespostasMensagem = {6};
    f.BtnConfirma->click();
    // Answer 6 replaces the address but does not accept the dialog: the user sees the corrected
    // value and confirms it with a second click, which passes now that name and address agree.
    EXPECT_NE(f.result(), QDialog::Accepted);
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto,
              u"Computador: \"localhost\"\rcorresponde ao IP: \"127.0.0.1\". Corrige ?"_s);
    EXPECT_EQ(f.EcNumeroIP->text(), u"127.0.0.1"_s);
    f.BtnConfirma->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Configuracao, EscolhaDePastaQueDeixouDeExistirAvisaEFicaAberta) {
    QDir(Pasta->path()).mkpath(u"versao/nova"_s);
    const QString some = Pasta->filePath(u"some"_s);
    QDir().mkpath(some);
    QString escolhida = u"x"_s;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TDirectoryDialog&>(d);
        EXPECT_EQ(f.EDiretorio->text(), Pasta->filePath(u"versao"_s));
        f.EDiretorio->setText(some);
        // The folder goes after its path is in the field and before the click, so the button meets
        // a path that has just stopped existing.
        QDir(some).removeRecursively();
        f.BtnSeleciona->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // The refusal puts the folder the dialog was opened with back in the field, and the same
        // dialog then takes a second choice.
        EXPECT_EQ(f.EDiretorio->text(), Pasta->filePath(u"versao"_s));
        f.EDiretorio->setText(Pasta->filePath(u"versao/nova"_s));
        f.BtnSeleciona->click();
        return f.result();
    });
    SelecionaDiretorio(Pasta->filePath(u"versao"_s), escolhida);
    EXPECT_EQ(escolhida, Pasta->filePath(u"versao/nova"_s));
    EXPECT_EQ(TextosMensagens(), QStringList{u"Diretório não existe."_s});
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        static_cast<TDirectoryDialog&>(d).BtnCancela->click();
        return d.result();
    });
    SelecionaDiretorio(Pasta->path(), escolhida);
    // Cancelling empties the output argument: it still held versao/nova from the call before. A
    // caller that wants to keep the old folder has to keep its own copy.
    EXPECT_EQ(escolhida, QString());
}

} // namespace
