#include "apps/InstaladorCorvane/UInstaladorClientMiddleware.h"

#include "AssistenteTeste.h"
#include "InstalacaoTeste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <map>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_assistente_client_middleware {

using namespace Qt::StringLiterals;

namespace {
const testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new AmbienteAssistentes);

struct Assistente {
    Instalacao inst;
    Respostas respostas;
    std::map<QString, QString> nomes{{u"SRV01"_s, u"192.168.0.10"_s}, {u"LocalHost"_s, u"127.0.0.1"_s}};
    int consultasIP = 0;
    std::unique_ptr<TFInstaladorClientMiddleware> f;
    Assistente() {
        f = std::make_unique<TFInstaladorClientMiddleware>(nullptr, u"Lumetra"_s, inst.A);
        f->ResolveNome = [this](const QString& n) { return nomes.count(n) ? nomes[n] : QString(); };
        f->ResolveIP = [this](const QString& ip) {
            ++consultasIP;
            for (const auto& [n, i] : nomes)
                if (i == ip) return n;
            return QString();
        };
    }
};

TEST(AssistenteClientMiddleware, Padroes) {
    Assistente a;
    EXPECT_EQ(a.f->windowTitle(), u"Instalador"_s);
    EXPECT_EQ(a.f->PaginaAtual(), u"PnDiretorio"_s);
    EXPECT_EQ(a.f->ECDiretorioInstalacao->text(), u"/opt/corvane"_s);
    EXPECT_TRUE(a.f->CBClient->isChecked());
    EXPECT_FALSE(a.f->CBMiddleware->isChecked());
    EXPECT_FALSE(a.f->CBSocketComoServico->isEnabled());
    EXPECT_TRUE(a.f->CBCriaAtalhoDesktop->isChecked());
    EXPECT_EQ(a.f->ENPorta->text(), u"211"_s);
    EXPECT_EQ(a.f->ECBaseCorvane->text(), u"LocalHost:/opt/corvane/Data/BancoCorvane.FDB"_s);
    EXPECT_EQ(a.f->ECBaseCorreio->text(), u"LocalHost:/opt/corvane/Data/Correio.FDB"_s);
}

TEST(AssistenteClientMiddleware, PastaGuardadaEhProposta) {
    Instalacao inst;
    GravaPastaInstalacao(inst.A, u"/srv/sistemas"_s);
    TFInstaladorClientMiddleware f(nullptr, u"Lumetra"_s, inst.A);
    EXPECT_EQ(f.ECDiretorioInstalacao->text(), u"/srv/sistemas"_s);
    EXPECT_EQ(f.ECBaseCorvane->text(), u"LocalHost:/srv/sistemas/Data/BancoCorvane.FDB"_s);
}

TEST(AssistenteClientMiddleware, CamposQueSeguemOsOutros) {
    Assistente a;
    a.f->ECDiretorioInstalacao->setText(u"/srv/sistemas"_s);
    emit a.f->ECDiretorioInstalacao->editingFinished();
    EXPECT_EQ(a.f->ECBaseCorvane->text(), u"LocalHost:/srv/sistemas/Data/BancoCorvane.FDB"_s);
    EXPECT_EQ(a.f->ECBaseCorreio->text(), u"LocalHost:/srv/sistemas/Data/Correio.FDB"_s);
    a.f->EcNomeServidor->setText(u"SRV01"_s);
    EXPECT_EQ(a.f->ECCaminhoAtualizacao->text(), u"/mnt/SRV01/Arquivos Comuns/Versao"_s);
    a.f->EcNomeServidor->clear();
    a.f->CBMiddleware->setChecked(true);
    EXPECT_EQ(a.f->EcNumeroIP->text(), u"127.0.0.1"_s);
    EXPECT_EQ(a.f->EcNomeServidor->text(), u"LocalHost"_s);
    EXPECT_EQ(a.f->ECCaminhoAtualizacao->text(), u"/srv/sistemas/Arquivos Comuns/Versao"_s);
    EXPECT_TRUE(a.f->CBSocketComoServico->isEnabled());
    a.f->CBSocketComoServico->setChecked(true);
    a.f->CBMiddleware->setChecked(false);
    EXPECT_FALSE(a.f->CBSocketComoServico->isEnabled());
    EXPECT_FALSE(a.f->CBSocketComoServico->isChecked());
    a.f->CBClient->setChecked(false);
    EXPECT_FALSE(a.f->CBCriaAtalhoDesktop->isEnabled());
    EXPECT_FALSE(a.f->CBCriaAtalhoDesktop->isChecked());
    EXPECT_FALSE(a.f->EcNomeServidor->isEnabled());
    a.f->CBClient->setChecked(true);
    EXPECT_TRUE(a.f->CBCriaAtalhoDesktop->isChecked());
}

TEST(AssistenteClientMiddleware, NavegacaoPelosTipos) {
    struct Caso {
        bool client, middleware;
        QStringList adiante;  // pages after each "Proximo >>" from the folder page
        QStringList atras;    // pages after each "<< Anterior" from the last of them
        QStringList mensagens;
    };
    const Caso casos[] = {
        {true, false, {u"PnTipo"_s, u"PnConexao"_s, u"PnPronto"_s, u"PnPronto"_s},
         {u"PnConexao"_s, u"PnTipo"_s, u"PnDiretorio"_s, u"PnDiretorio"_s}, {}},
        {false, true, {u"PnTipo"_s, u"PnBases"_s, u"PnPronto"_s}, {u"PnBases"_s, u"PnTipo"_s, u"PnDiretorio"_s}, {}},
        {true, true, {u"PnTipo"_s, u"PnConexao"_s, u"PnBases"_s, u"PnPronto"_s},
         {u"PnBases"_s, u"PnConexao"_s, u"PnTipo"_s}, {}},
        {false, false, {u"PnTipo"_s, u"PnTipo"_s}, {u"PnDiretorio"_s},
         {u"1:Pelo menos uma das opções deve estar marcada."_s}},
    };
    for (const Caso& c : casos) {
        Assistente a;
        a.f->CBClient->setChecked(c.client);
        a.f->CBMiddleware->setChecked(c.middleware);
        QStringList vistas;
        for (int i = 0; i < c.adiante.size(); ++i) {
            a.f->BtnProximo->isEnabled() ? a.f->BtnProximo->click() : void();
            vistas << a.f->PaginaAtual();
            EXPECT_EQ(a.f->BtnInstala->isEnabled(), a.f->PaginaAtual() == u"PnPronto"_s);
            EXPECT_EQ(a.f->BtnProximo->isEnabled(), a.f->PaginaAtual() != u"PnPronto"_s);
        }
        EXPECT_EQ(vistas, c.adiante) << c.client << c.middleware;
        vistas.clear();
        for (int i = 0; i < c.atras.size(); ++i) {
            a.f->BtnAnterior->isEnabled() ? a.f->BtnAnterior->click() : void();
            vistas << a.f->PaginaAtual();
        }
        EXPECT_EQ(vistas, c.atras) << c.client << c.middleware;
        EXPECT_FALSE(a.f->BtnAnterior->isEnabled() && a.f->PaginaAtual() == u"PnDiretorio"_s);
        EXPECT_EQ(a.respostas.vistas, c.mensagens);
    }
}

TEST(AssistenteClientMiddleware, MensagensDeNomeEIP) {
    enum Acao { ObterIP, ObterHost, Proximo };
    struct Caso {
        const char* nome;
        const char* ip;
        Acao acao;
        QList<int> respostas;
        const char* nomeFinal;
        const char* ipFinal;
        QStringList mensagens;
        const char* pagina;  // after the action, from the connection page
    };
    const Caso casos[] = {
        {"", "", ObterIP, {}, "", "", {u"2:Informe o Nome do Computador Servidor."_s}, "PnConexao"},
        {"SRV01", "", ObterIP, {}, "SRV01", "192.168.0.10", {}, "PnConexao"},
        {"naoexiste", "", ObterIP, {}, "naoexiste", "", {u"2:Servidor não encontrado."_s}, "PnConexao"},
        {"", "", ObterHost, {}, "", "", {u"2:Informe o número de IP do Computador Servidor."_s}, "PnConexao"},
        {"", "127.0.0.1", ObterHost, {}, "LocalHost", "127.0.0.1", {}, "PnConexao"},
        {"", "192.168.0.10", ObterHost, {}, "SRV01", "192.168.0.10", {}, "PnConexao"},
        {"", "10.9.9.9", ObterHost, {}, "", "10.9.9.9", {u"2:Servidor não encontrado."_s}, "PnConexao"},
        {"SRV01", "192.168.0.10", Proximo, {}, "SRV01", "192.168.0.10", {}, "PnPronto"},
        {"naoexiste", "1.2.3.4", Proximo, {}, "naoexiste", "1.2.3.4",
         {u"1:Computador: \"naoexiste\" não encontrado"_s}, "PnConexao"},
        {"SRV01", "192.168.0.99", Proximo, {6}, "SRV01", "192.168.0.10",
         {u"3:Computador: \"SRV01\"\rcorresponde ao IP: \"192.168.0.10\". Corrige ?"_s}, "PnConexao"},
        {"SRV01", "192.168.0.99", Proximo, {7, 1}, "SRV01", "192.168.0.99",
         {u"3:Computador: \"SRV01\"\rcorresponde ao IP: \"192.168.0.10\". Corrige ?"_s,
          u"1:Computador: \"SRV01\"\rnão corresponde ao IP: \"192.168.0.99\""_s},
         "PnConexao"},
        {"", "", Proximo, {}, "", "", {}, "PnPronto"},
    };
    for (const Caso& c : casos) {
        Assistente a;
        a.f->BtnProximo->click();
        a.f->BtnProximo->click();
        ASSERT_EQ(a.f->PaginaAtual(), u"PnConexao"_s);
        a.f->EcNomeServidor->setText(QString::fromUtf8(c.nome));
        a.f->EcNumeroIP->setText(QString::fromUtf8(c.ip));
        a.respostas.respostas = c.respostas;
        switch (c.acao) {
        case ObterIP: a.f->BtnObterIP->click(); break;
        case ObterHost: a.f->BtnObterHost->click(); break;
        case Proximo: a.f->BtnProximo->click(); break;
        }
        EXPECT_EQ(a.f->EcNomeServidor->text(), QString::fromUtf8(c.nomeFinal)) << c.nome << c.ip;
        EXPECT_EQ(a.f->EcNumeroIP->text(), QString::fromUtf8(c.ipFinal)) << c.nome << c.ip;
        EXPECT_EQ(a.respostas.vistas, c.mensagens) << c.nome << c.ip;
        EXPECT_EQ(a.f->PaginaAtual(), QString::fromUtf8(c.pagina)) << c.nome << c.ip;
        if (QByteArray(c.ip) == "127.0.0.1") {
            EXPECT_EQ(a.consultasIP, 0);
        }
    }
}

TEST(AssistenteClientMiddleware, InstalaEEncerra) {
    Assistente a;
    a.inst.Fonte(u"Lumetra"_s, "programa\n", 0755);
    a.inst.Fonte(u"CorvaneStart"_s, "lancador\n", 0755);
    a.f->EcNomeServidor->setText(u"SRV01"_s);
    a.f->EcNumeroIP->setText(u"192.168.0.10"_s);
    for (int i = 0; i < 3; ++i) a.f->BtnProximo->click();
    ASSERT_EQ(a.f->PaginaAtual(), u"PnPronto"_s);
    a.f->BtnInstala->click();
    EXPECT_EQ(a.f->PaginaAtual(), u"PnInstalando"_s);
    EXPECT_EQ(a.f->LbAguarde->text(), u"Instalação efetuada."_s);
    EXPECT_TRUE(a.f->LbOperacao->text().isEmpty());
    EXPECT_EQ(a.f->BtnCancela->text(), u"Encerra"_s);
    EXPECT_TRUE(a.f->BtnCancela->isEnabled());
    EXPECT_FALSE(a.f->BtnAnterior->isEnabled());
    EXPECT_FALSE(a.f->BtnInstala->isEnabled());
    const QByteArray ini = [&] {
        QFile f(a.inst.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(ini, "[Server]\nNomeServer=SRV01\nIpServer=192.168.0.10\nPortaServer=211\n[Atualização]\n"
                   "Path=/mnt/SRV01/Arquivos Comuns/Versao\n");
    EXPECT_TRUE(QFileInfo::exists(a.inst.Raiz() + u"/opt/corvane/Client/Lumetra"_s));
}

void Clica(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Run over an installation: the wizard starts from what the first run configured, and a second
// installation with the fields as they come leaves the files as they were.
TEST(AssistenteClientMiddleware, ReexecucaoComecaDaInstalacaoExistente) {
    Instalacao inst;
    inst.Fonte(u"Lumetra"_s, "programa\n", 0755);
    inst.Fonte(u"CorvaneStart"_s, "lancador\n", 0755);
    QByteArray primeiro;
    {
        Respostas r;
        TFInstaladorClientMiddleware f(nullptr, u"Lumetra"_s, inst.A);
        f.ResolveNome = [](const QString& n) { return n == u"SRV01"_s ? u"192.168.0.10"_s : QString(); };
        f.show();
        Clica(f.BtnProximo);
        Clica(f.BtnProximo);
        ASSERT_EQ(f.PaginaAtual(), u"PnConexao"_s);
        QTest::keyClicks(f.EcNomeServidor, u"SRV01"_s);
        QTest::keyClicks(f.EcNumeroIP, u"192.168.0.10"_s);
        f.ENPorta->selectAll();
        QTest::keyClicks(f.ENPorta, u"21100"_s);
        Clica(f.BtnProximo);
        ASSERT_EQ(f.PaginaAtual(), u"PnPronto"_s);
        Clica(f.BtnInstala);
        ASSERT_EQ(f.LbAguarde->text(), u"Instalação efetuada."_s) << r.vistas.join(u'|').toStdString();
        primeiro = [&] {
            QFile a(inst.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s);
            a.open(QIODevice::ReadOnly);
            return a.readAll();
        }();
        EXPECT_EQ(primeiro, "[Server]\nNomeServer=SRV01\nIpServer=192.168.0.10\nPortaServer=21100\n[Atualização]\n"
                            "Path=/mnt/SRV01/Arquivos Comuns/Versao\n");
    }
    Respostas r;
    inst.respostas = {rcSim};  // the program is replaced
    TFInstaladorClientMiddleware f(nullptr, u"Lumetra"_s, inst.A);
    f.ResolveNome = [](const QString& n) { return n == u"SRV01"_s ? u"192.168.0.10"_s : QString(); };
    f.show();
    EXPECT_EQ(f.EcNomeServidor->text(), u"SRV01"_s);
    EXPECT_EQ(f.EcNumeroIP->text(), u"192.168.0.10"_s);
    EXPECT_EQ(f.ENPorta->text(), u"21100"_s);
    EXPECT_EQ(f.ECCaminhoAtualizacao->text(), u"/mnt/SRV01/Arquivos Comuns/Versao"_s);
    for (int i = 0; i < 3; ++i) Clica(f.BtnProximo);
    ASSERT_EQ(f.PaginaAtual(), u"PnPronto"_s);
    Clica(f.BtnInstala);
    EXPECT_EQ(f.LbAguarde->text(), u"Instalação efetuada."_s) << inst.mensagens.join(u'|').toStdString();
    QFile a(inst.Raiz() + u"/opt/corvane/Client/Lumetra.ini"_s);
    a.open(QIODevice::ReadOnly);
    EXPECT_EQ(a.readAll(), primeiro);
}

// A folder without the installer's files: the wizard names what is missing and ends in error.
TEST(AssistenteClientMiddleware, PastaDoInstaladorSemSeusArquivos) {
    Assistente a;
    a.inst.Fonte(u"Lumetra"_s, "programa\n", 0755);
    a.f->show();
    for (int i = 0; i < 3; ++i) Clica(a.f->BtnProximo);
    Clica(a.f->BtnInstala);
    EXPECT_EQ(a.f->LbAguarde->text(), u"Ocorreram erros na instalação: cópia dos arquivos."_s);
    EXPECT_EQ(a.f->BtnCancela->text(), u"Encerra"_s);
    ASSERT_FALSE(a.inst.mensagens.isEmpty());
    EXPECT_EQ(a.inst.mensagens.first(),
              u"1:Arquivo \""_s + a.inst.Origem() + u"/CorvaneStart\" não encontrado na pasta do instalador."_s);
    EXPECT_FALSE(QFileInfo::exists(a.inst.Raiz() + u"/opt/corvane/Client/Lumetra"_s));
}

TEST(AssistenteClientMiddleware, CapturasDasPaginas) {
    Assistente a;
    a.f->CBMiddleware->setChecked(true);
    a.f->show();
    for (const char* pagina : {"PnDiretorio", "PnTipo", "PnConexao", "PnBases", "PnPronto"}) {
        EXPECT_EQ(a.f->PaginaAtual(), QString::fromLatin1(pagina));
        SalvaCaptura(*a.f, u"ClientMiddleware-"_s + QString::fromLatin1(pagina));
        a.f->BtnProximo->click();
    }
    a.f->BtnInstala->click();
    SalvaCaptura(*a.f, u"ClientMiddleware-PnInstalando"_s);
}
} // namespace

} // namespace teste_assistente_client_middleware
