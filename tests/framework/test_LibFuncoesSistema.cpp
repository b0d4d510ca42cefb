#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "tests/support/AplicacaoTeste.h"

namespace {
QApplication* App() { return GaranteAplicacao(); }

// Records the messages of the framework's dialogs and answers Ok.
struct Mensagens {
    QStringList textos;
    Mensagens() {
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            textos << p.Texto;
            return 1;
        });
    }
    ~Mensagens() { DefineRespondedorDialogo(nullptr); }
};

class DialogoA : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};
class DialogoB : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};
}  // namespace

TEST(LibFuncoesSistema, LimpaNomeArquivo) {
    struct Case { const char* entrada; const char* saida; } const cases[] = {
        {"a..b;c?.", "a.b,c"},
        {"rel:*\"<>|/\\x.txt", "relx.txt"},
        {"a....b", "a.b"},
        {"Relatório de Títulos", "Relatório de Títulos"},
    };
    for (const Case& c : cases) EXPECT_EQ(LimpaNomeArquivo(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida));
}

TEST(LibFuncoesSistema, NormalizaUrlKeepsBothWebSchemes) {
    EXPECT_EQ(NormalizaUrl(QStringLiteral("www.exemplo.com.br")), QStringLiteral("http://www.exemplo.com.br"));
    EXPECT_EQ(NormalizaUrl(QStringLiteral("HTTP://WWW.EXEMPLO.COM")), QStringLiteral("HTTP://WWW.EXEMPLO.COM"));
    EXPECT_EQ(NormalizaUrl(QStringLiteral("https://exemplo.com")), QStringLiteral("https://exemplo.com"));
}

TEST(LibFuncoesSistema, FilesInWindows1252AndAttributes) {
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("saida.txt"));
    Mensagens msgs;
    EXPECT_FALSE(GravaArquivoAnsi(arq, QStringLiteral("x"), true));
    EXPECT_EQ(msgs.textos.value(0), QStringLiteral("Arquivo: ") + arq + QStringLiteral(" não existe."));
    EXPECT_TRUE(GravaArquivoAnsi(arq, QStringLiteral("Ação"), false));
    EXPECT_TRUE(GravaArquivoAnsi(arq, QStringLiteral("!"), true));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("A\xE7\xE3o!"));
    f.close();
    EXPECT_TRUE(AdicionaArquivoTexto(arq, QStringLiteral(">"), false));
    QString texto;
    EXPECT_TRUE(LeArquivoTexto(arq, texto));
    EXPECT_EQ(texto, QStringLiteral(">Ação!"));

    EXPECT_TRUE(ArquivoPermiteGravacao(arq));
    QFile::setPermissions(arq, QFileDevice::ReadOwner);
    EXPECT_FALSE(ArquivoPermiteGravacao(arq));
    EXPECT_TRUE(ApagaArquivo(arq, true));
    EXPECT_FALSE(ArquivoPermiteGravacao(arq));
    EXPECT_EQ(msgs.textos.last(), QStringLiteral("Arquivo:") + arq + QStringLiteral(" não existe"));
    EXPECT_TRUE(CriaDiretorio(dir.filePath(QStringLiteral("a/b/c"))));
    EXPECT_TRUE(ExisteDiretorio(dir.filePath(QStringLiteral("a/b/c/"))));
    EXPECT_FALSE(ExisteDiretorio(dir.filePath(QStringLiteral("a/x"))));
}

TEST(LibFuncoesSistema, IniHelpersDefaultToTheProgramsFile) {
    QTemporaryDir dir;
    const QString antigo = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = QStringLiteral("Lumetra.ini");
    GravaIniString(QStringLiteral("Atualização"), QStringLiteral("Path"), QStringLiteral("/srv/x"), QString(), dir.path());
    GravaIniInteiro(QStringLiteral("Server"), QStringLiteral("PortaServer"), 211, QString(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(LeIniString(QStringLiteral("ATUALIZAÇÃO"), QStringLiteral("path"), QString(), QString(), dir.path()),
              QStringLiteral("/srv/x"));
    EXPECT_EQ(LeIniInteiro(QStringLiteral("server"), QStringLiteral("portaserver"), 0, QStringLiteral("Lumetra.ini"), dir.path()), 211);
    EXPECT_EQ(LeIniInteiro(QStringLiteral("Server"), QStringLiteral("Nada"), 7, QString(), dir.path()), 7);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Lumetra.ini"))));
    Ambiente->ArquivoIni = antigo;
}

TEST(LibFuncoesSistema, HabilitaMenuKeepsExceptionsAndTheirParents) {
    App();
    QMenuBar barra;
    QMenu* arquivo = barra.addMenu(QStringLiteral("&Arquivo"));
    QAction* sair = arquivo->addAction(QStringLiteral("Sair"));
    QMenu* cad = barra.addMenu(QStringLiteral("&Cadastros"));
    QMenu* nivel2 = cad->addMenu(QStringLiteral("Tabelas"));
    QMenu* nivel3 = nivel2->addMenu(QStringLiteral("Gerais"));
    QAction* excecao = nivel3->addAction(QStringLiteral("Países"));
    QAction* outro = nivel3->addAction(QStringLiteral("Regiões"));
    QAction* irmao = cad->addAction(QStringLiteral("Bancos"));

    HabilitaMenu(&barra, false, {excecao});
    EXPECT_TRUE(excecao->isEnabled());
    EXPECT_TRUE(nivel3->menuAction()->isEnabled());
    EXPECT_TRUE(nivel2->menuAction()->isEnabled());
    EXPECT_FALSE(outro->isEnabled());
    EXPECT_FALSE(irmao->isEnabled());
    EXPECT_FALSE(sair->isEnabled());
    EXPECT_TRUE(cad->menuAction()->isEnabled());  // the top level is left as it is
    HabilitaMenu(&barra, true);
    EXPECT_TRUE(outro->isEnabled());
    EXPECT_TRUE(sair->isEnabled());
}

TEST(LibFuncoesSistema, FormJaAbertoWalksTheOwnerChain) {
    App();
    Mensagens msgs;
    DialogoA a;
    DialogoB b(&a);
    b.setWindowFlag(Qt::Dialog);
    EXPECT_TRUE(FormJaAberto(QStringLiteral("DialogoA"), &b));
    EXPECT_FALSE(FormJaAberto(QStringLiteral("DialogoA"), nullptr));
    EXPECT_FALSE(FormJaAberto(QStringLiteral("DialogoC"), &b));
    EXPECT_EQ(msgs.textos, QStringList{QStringLiteral("Tela já encontra-se aberta.")});
    // The same class owned by no form opens normally.
    DialogoA outro;
    QTimer::singleShot(0, &outro, [&] { outro.accept(); });
    ShowFormModal(&outro);
    EXPECT_EQ(outro.result(), QDialog::Accepted);
    EXPECT_EQ(msgs.textos.size(), 1);
}

TEST(LibFuncoesSistema, ControleAcessivelCountsHiddenTabPages) {
    App();
    QWidget janela;
    auto* abas = new QTabWidget(&janela);
    auto* p1 = new QWidget;
    auto* p2 = new QWidget;
    abas->addTab(p1, QStringLiteral("Um"));
    abas->addTab(p2, QStringLiteral("Dois"));
    auto* e1 = new QLineEdit(p1);
    auto* e2 = new QLineEdit(p2);
    janela.show();
    EXPECT_TRUE(ControleAcessivel(e1));
    EXPECT_TRUE(ControleAcessivel(e2));  // on the page that is not current
    abas->setTabVisible(1, false);
    EXPECT_FALSE(ControleAcessivel(e2));
    e1->setEnabled(false);
    EXPECT_FALSE(ControleAcessivel(e1));
    auto* solto = new QLineEdit(&janela);
    solto->hide();
    EXPECT_FALSE(ControleAcessivel(solto));
}

TEST(LibFuncoesSistema, ArvoreSelectsByKeyAndFindsText) {
    App();
    QTreeWidget arvore;
    auto* raiz = new QTreeWidgetItem(&arvore, {QStringLiteral("Receitas")});
    raiz->setData(0, Qt::UserRole, 10);
    auto* filho = new QTreeWidgetItem(raiz, {QStringLiteral("Vendas à vista")});
    filho->setData(0, Qt::UserRole, 11);
    auto* outro = new QTreeWidgetItem(&arvore, {QStringLiteral("Despesas de vendas")});
    outro->setData(0, Qt::UserRole, 20);
    SelecionaNoArvore(&arvore, 11);
    EXPECT_EQ(arvore.currentItem(), filho);
    SelecionaNoArvore(&arvore, 99);
    EXPECT_EQ(arvore.currentItem(), filho);
    SelecionaNoArvore(&arvore, 0);
    EXPECT_EQ(arvore.currentItem(), raiz);
    LocalizaNoArvore(&arvore, QStringLiteral("VENDAS"), false);
    EXPECT_EQ(arvore.currentItem(), filho);
    LocalizaNoArvore(&arvore, QStringLiteral("vendas"), true);
    EXPECT_EQ(arvore.currentItem(), outro);
}

TEST(LibFuncoesSistema, RichEditToHtmlOfPlainTextAndEscaping) {
    App();
    QTextEdit editor;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    editor.setFont(f);
    editor.document()->setDefaultFont(f);
    editor.setPlainText(QStringLiteral("a<b"));
    const QString html = RichEditToHtml(&editor, QStringLiteral("--"));
    EXPECT_EQ(html, QStringLiteral("<html><body><FONT FACE=\"Verdana, sans-serif\"><FONT SIZE=2>"
                                   "</b></u></i></font><font face=\"Arial\" size=2 color=\"#000000\"></center></div>"
                                   "a&lt;b--</FONT></FONT></body></html>"));
}

TEST(LibFuncoesSistema, SingleInstanceGuard) {
    App();
    Mensagens msgs;
    const QString nome = QStringLiteral("TesteGuarda%1.bin").arg(QCoreApplication::applicationPid());
    int ativacoes = 0;
    DefineAcaoAtivacaoInstancia([&] { ++ativacoes; });
    EXPECT_FALSE(GaranteInstanciaUnica(nome));
    EXPECT_TRUE(GaranteInstanciaUnica(nome));
    EXPECT_EQ(msgs.textos.value(0), QStringLiteral("Sistema TesteGuarda%1 encontra-se aberto.").arg(QCoreApplication::applicationPid()));
    for (int i = 0; i < 50 && ativacoes == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ativacoes, 1);
    DefineAcaoAtivacaoInstancia(nullptr);
}

#include "test_LibFuncoesSistema.moc"
