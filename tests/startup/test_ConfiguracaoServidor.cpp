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

namespace {

using Configuracao = TesteInicializacao;

TEST_F(Configuracao, PrimeiraExecucaoSemArquivoPedeServidorEGravaOQueFoiConfirmado) {
    QString ip, nome, caminho;
    int porta = -1;
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TFNumeroIP&>(d);
        ip = f.EcNumeroIP->text();
        nome = f.EcNomeServidor->text();
        porta = int(f.ENPorta->AsInteger());
        f.EcNumeroIP->setText(QStringLiteral("10.0.0.5"));
        f.ENPorta->SetAsInteger(3050);
        f.ECCaminhoAtualizacao->setText(QStringLiteral("/srv/versao"));
        f.BtnConfirma->click();
        return f.result();
    });
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(nome, QString());
    EXPECT_EQ(porta, 211);
    EXPECT_EQ(LeIni(QStringLiteral("Server"), QStringLiteral("IpServer")), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(LeIni(QStringLiteral("Server"), QStringLiteral("NomeServer")), QString());
    EXPECT_EQ(LeIni(QStringLiteral("Server"), QStringLiteral("PortaServer")), QStringLiteral("3050"));
    EXPECT_EQ(LeIni(QStringLiteral("Atualização"), QStringLiteral("Path")), QStringLiteral("/srv/versao"));
    EXPECT_EQ(PegaIpServidor(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(PegaPortaServidor(), 3050);
    EXPECT_EQ(PegaCaminhoAtualizacao(), QStringLiteral("/srv/versao"));
}

TEST_F(Configuracao, DialogoCanceladoNaoGravaNemMudaOsValoresEmUso) {
    GravaIni(QStringLiteral("Server"), QStringLiteral("IpServer"), QStringLiteral("10.1.1.1"));
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    TIniFile(Ini()).EraseSection(u"Server");
    RespostasForm.push_back([](QDialog&) { return QDialog::Rejected; });
    EXPECT_FALSE(LeConfiguracaoServidor(false));
    EXPECT_EQ(PegaIpServidor(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(LeIni(QStringLiteral("Server"), QStringLiteral("IpServer")), QStringLiteral("<ausente>"));
}

TEST_F(Configuracao, ComNomeOuEnderecoPreenchidoNaoPergunta) {
    struct Caso {
        const char* chave;
        const char* valor;
    };
    const Caso casos[] = {{"NomeServer", "SRV1"}, {"IpServer", "192.168.0.9"}};
    for (const Caso& c : casos) {
        TIniFile(Ini()).EraseSection(u"Server");
        GravaIni(QStringLiteral("Server"), QString::fromLatin1(c.chave), QString::fromLatin1(c.valor));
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
    const Caso casos[] = {{"", 0}, {"7", 7}, {" 12 ", 12}, {"abc", 0}, {"3x", 0}, {"-", 0}};
    GravaIni(QStringLiteral("Server"), QStringLiteral("IpServer"), QStringLiteral("127.0.0.1"));
    for (const Caso& c : casos) {
        GravaIni(QStringLiteral("Client"), QStringLiteral("EmpresaSelecionada"),
                 QString::fromLatin1(c.texto));
        Ambiente->PkEmpresa = -1;
        ASSERT_TRUE(LeConfiguracaoServidor(false)) << c.texto;
        EXPECT_EQ(Ambiente->PkEmpresa, c.empresa) << c.texto;
    }
}

TEST_F(Configuracao, ValoresDoClienteVaoParaOAmbiente) {
    GravaIni(QStringLiteral("Server"), QStringLiteral("NomeServer"), QStringLiteral("SRV"));
    GravaIni(QStringLiteral("Client"), QStringLiteral("EnvioEmailOutLook"), QStringLiteral("S"));
    GravaIni(QStringLiteral("Client"), QStringLiteral("ExtensaoRelatorio"), QStringLiteral("PRN"));
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_TRUE(Ambiente->EnvioEmailOutLook);
    EXPECT_EQ(Ambiente->ExtensaoRelatorio, QStringLiteral("PRN"));
    GravaIni(QStringLiteral("Client"), QStringLiteral("EnvioEmailOutLook"), QStringLiteral("s"));
    GravaIni(QStringLiteral("Client"), QStringLiteral("ExtensaoRelatorio"), QString());
    TIniFile(Ini()).DeleteKey(u"Client", u"ExtensaoRelatorio");
    ASSERT_TRUE(LeConfiguracaoServidor(false));
    EXPECT_FALSE(Ambiente->EnvioEmailOutLook);
    EXPECT_EQ(Ambiente->ExtensaoRelatorio, QStringLiteral("TXT"));
}

TEST_F(Configuracao, ArquivoSomenteLeituraAvisaETerminaAInicializacao) {
    GravaIni(QStringLiteral("Server"), QStringLiteral("IpServer"), QStringLiteral("127.0.0.1"));
    QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    DefineArquivoPrograma(Pasta->filePath(QStringLiteral("LumetraSomenteLeitura")));
    EXPECT_FALSE(InicializaUnidades());
    EXPECT_TRUE(Ambiente->Terminando);
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto,
              QStringLiteral("Atributos do arquivo:") + Ini() + QStringLiteral(" não permitem gravação."));
    EXPECT_EQ(Mensagens[0].Tipo, 1);
    QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(Configuracao, NomeDoServidorDigitadoMontaOCaminhoDeAtualizacao) {
    TFNumeroIP f;
    f.EcNomeServidor->setFocus();
    f.EcNomeServidor->setText(QString());
    emit f.EcNomeServidor->textEdited(QStringLiteral("SRV1"));
    EXPECT_EQ(f.ECCaminhoAtualizacao->text(), QStringLiteral("\\\\SRV1\\Arquivos Comuns\\Versao"));
}

TEST_F(Configuracao, ObterHostEObterIPSemDadosOuLocal) {
    TFNumeroIP f;
    f.EcNumeroIP->setText(QStringLiteral("127.0.0.1"));
    f.BtnObterHost->click();
    EXPECT_EQ(f.EcNomeServidor->text(), QStringLiteral("LocalHost"));
    EXPECT_TRUE(Mensagens.isEmpty());
    f.EcNumeroIP->clear();
    f.BtnObterHost->click();
    f.EcNomeServidor->clear();
    f.BtnObterIP->click();
    EXPECT_EQ(TextosMensagens(),
              (QStringList{QStringLiteral("Informe o número de IP do Computador Servidor."),
                           QStringLiteral("Informe o Nome do Computador Servidor.")}));
    EXPECT_EQ(Mensagens[0].Tipo, 2);
}

TEST_F(Configuracao, NomeQueNaoCorrespondeAoIPPodeSerCorrigido) {
    TFNumeroIP f;
    f.EcNomeServidor->setText(QStringLiteral("localhost"));
    f.EcNumeroIP->setText(QStringLiteral("10.9.9.9"));
    f.ENPorta->SetAsInteger(211);
    RespostasMensagem = {6};
    f.BtnConfirma->click();
    EXPECT_NE(f.result(), QDialog::Accepted);
    ASSERT_EQ(Mensagens.size(), 1);
    EXPECT_EQ(Mensagens[0].Texto,
              QStringLiteral("Computador: \"localhost\"\rcorresponde ao IP: \"127.0.0.1\". Corrige ?"));
    EXPECT_EQ(f.EcNumeroIP->text(), QStringLiteral("127.0.0.1"));
    f.BtnConfirma->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(Configuracao, EscolhaDePastaQueDeixouDeExistirAvisaEFicaAberta) {
    QDir(Pasta->path()).mkpath(QStringLiteral("versao/nova"));
    const QString some = Pasta->filePath(QStringLiteral("some"));
    QDir().mkpath(some);
    QString escolhida = QStringLiteral("x");
    RespostasForm.push_back([&](QDialog& d) -> std::optional<int> {
        auto& f = static_cast<TDirectoryDialog&>(d);
        EXPECT_EQ(f.EDiretorio->text(), Pasta->filePath(QStringLiteral("versao")));
        f.EDiretorio->setText(some);
        QDir(some).removeRecursively();
        f.BtnSeleciona->click();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_EQ(f.EDiretorio->text(), Pasta->filePath(QStringLiteral("versao")));
        f.EDiretorio->setText(Pasta->filePath(QStringLiteral("versao/nova")));
        f.BtnSeleciona->click();
        return f.result();
    });
    SelecionaDiretorio(Pasta->filePath(QStringLiteral("versao")), escolhida);
    EXPECT_EQ(escolhida, Pasta->filePath(QStringLiteral("versao/nova")));
    EXPECT_EQ(TextosMensagens(), QStringList{QStringLiteral("Diretório não existe.")});
    RespostasForm.push_back([](QDialog& d) -> std::optional<int> {
        static_cast<TDirectoryDialog&>(d).BtnCancela->click();
        return d.result();
    });
    SelecionaDiretorio(Pasta->path(), escolhida);
    EXPECT_EQ(escolhida, QString());
}

} // namespace
