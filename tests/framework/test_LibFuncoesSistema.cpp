/*
 * Exercises the desktop, file, ini, menu, form and tree helpers against real Qt objects and
 * temporary folders. Dialogs do not wait for a user: a Mensagens object on the stack answers them
 * and keeps their texts, which the tests then compare. Tests that build widgets call App first,
 * since Qt needs an application object before any widget. Some helpers depend on state shared by
 * the whole program, such as the dialog responder, the desktop opener, the ini name and the
 * activation action; the tests put it back or clear it before they end.
 */
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "framework/LibRespostaDialogo.h"

#include <QApplication>
#include <QDesktopServices>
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
#include <QUrl>
#include <gtest/gtest.h>

#include "tests/support/AplicacaoTeste.h"

using namespace Qt::StringLiterals;

namespace {
QApplication* App() { return GaranteAplicacao(); }

// Records the messages of the framework's dialogs and answers Ok.
struct Mensagens {
    // Texts in the order the dialogs were asked for; the tests also use the count to show that no
    // further message appeared.
    QStringList textos;
    Mensagens() {
        // The responder keeps a pointer to this object, so the object must stay where it was built
        // for as long as it is installed. A copy would leave the responder writing to the first
        // one.
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            textos << p.Texto;
            return 1;
        });
    }
    // Without this, a dialog shown after the test would call a responder whose object is gone. It
    // clears the responder and does not bring back an earlier one, so two of these should not be
    // nested.
    ~Mensagens() { DefineRespondedorDialogo(nullptr); }
};

// Q_OBJECT gives the class a meta-object with its own name; without it, className() would answer
// QDialog and a search by class name could not tell the two dialogs apart.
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

// Takes the addresses of a scheme in the desktop opener's place.
class ReceptorUrl : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Has to be a slot taking one QUrl, because QDesktopServices calls it by the name given to
    // setUrlHandler.
    void Abre(const QUrl& u) { urls << u; }
};
}  // namespace

TEST(LibFuncoesSistema, LimpaNomeArquivo) {
    // In the first case the double dot shrinks to one, the semicolon becomes a comma, the question
    // mark goes, and the dot then left at the end goes too: "a.b,c". Accents and blanks are kept.
    struct Case { const char* entrada; const char* saida; } const cases[] = {
        {"a..b;c?.", "a.b,c"},
        {"rel:*\"<>|/\\x.txt", "relx.txt"},
        {"a....b", "a.b"},
        {"Relatório de Títulos", "Relatório de Títulos"},
    };
    for (const Case& c : cases) EXPECT_EQ(LimpaNomeArquivo(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.saida));
}

TEST(LibFuncoesSistema, NormalizaUrlKeepsBothWebSchemes) {
    EXPECT_EQ(NormalizaUrl(u"www.exemplo.com.br"_s), u"http://www.exemplo.com.br"_s);
    EXPECT_EQ(NormalizaUrl(u"HTTP://WWW.EXEMPLO.COM"_s), u"HTTP://WWW.EXEMPLO.COM"_s);
    EXPECT_EQ(NormalizaUrl(u"https://exemplo.com"_s), u"https://exemplo.com"_s);
}

// A file or an address no desktop program opens is told; one that opens is not.
TEST(LibFuncoesSistema, AberturaNoDesktopQueFalhaEDita) {
    App();
    struct Caso {
        const char* nome;
        std::function<bool()> abre;
        bool abridor;
        bool resultado;
        QString mensagem;
        QString url;
    };
    const Caso casos[] = {
        {"arquivo sem programa", [] { return AbreArquivoNoDesktop(u"/tmp/boletos/Boleto 12.pdf"_s); }, false, false,
         u"Não foi possível abrir o arquivo /tmp/boletos/Boleto 12.pdf."_s, u"file:///tmp/boletos/Boleto 12.pdf"_s},
        {"endereço sem navegador", [] { return AbreUrl(nullptr, u"www.exemplo.com.br"_s); }, false, false,
         u"Não foi possível abrir o endereço http://www.exemplo.com.br."_s, u"http://www.exemplo.com.br"_s},
        {"arquivo aberto", [] { return AbreArquivoNoDesktop(u"/tmp/nota.jpeg"_s); }, true, true, QString(),
         u"file:///tmp/nota.jpeg"_s},
    };
    // AbridorDesktop is shared by the program, so it is saved here and put back after the loop.
    // The checks in between are EXPECT, which lets the test go on to that line after a failure.
    const auto original = AbridorDesktop;
    for (const Caso& c : casos) {
        QStringList pedidos;
        // The replacement refers to variables of this round of the loop. It is replaced in the
        // next round and restored after the last one, before anything else could call it.
        AbridorDesktop = [&](const QUrl& u) {
            // toDisplayString shows the blank in "Boleto 12.pdf" as it is; an encoded form would
            // have %20 there and not match the table.
            pedidos << u.toDisplayString();
            return c.abridor;
        };
        Mensagens msgs;
        EXPECT_EQ(c.abre(), c.resultado) << c.nome;
        EXPECT_EQ(pedidos, QStringList{c.url}) << c.nome;
        EXPECT_EQ(msgs.textos, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem}) << c.nome;
    }
    AbridorDesktop = original;
}

// By default the address goes to the desktop's opener (here a handler of its scheme stands for it).
TEST(LibFuncoesSistema, AbreUrlVaiAoAbridorDoDesktop) {
    App();
    ReceptorUrl receptor;
    // Qt hands https addresses to the receiver while this is set, so no browser starts and the
    // test sees what would have reached the desktop.
    QDesktopServices::setUrlHandler(u"https"_s, &receptor, "Abre");
    Mensagens msgs;
    EXPECT_TRUE(AbreUrl(nullptr, u"https://exemplo.com.br/contato"_s));
    // Removed before the checks, so that later https addresses do not go to a receiver that ends
    // with this test.
    QDesktopServices::unsetUrlHandler(u"https"_s);
    EXPECT_EQ(receptor.urls, QList<QUrl>{QUrl(u"https://exemplo.com.br/contato"_s)});
    EXPECT_TRUE(msgs.textos.isEmpty());
}

TEST(LibFuncoesSistema, FilesInWindows1252AndAttributes) {
    QTemporaryDir dir;
    const QString arq = dir.filePath(u"saida.txt"_s);
    Mensagens msgs;
    // The last argument asks to append. Appending to a file that does not exist fails with a
    // message instead of creating it; with false the file is created.
    EXPECT_FALSE(GravaArquivoAnsi(arq, u"x"_s, true));
    EXPECT_EQ(msgs.textos.value(0), u"Arquivo: "_s + arq + u" não existe."_s);
    EXPECT_TRUE(GravaArquivoAnsi(arq, u"Ação"_s, false));
    EXPECT_TRUE(GravaArquivoAnsi(arq, u"!"_s, true));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One byte per character, with E7 and E3 for the two accented letters: five bytes in all,
    // where UTF-8 would need seven.
    EXPECT_EQ(f.readAll(), QByteArray("A\xE7\xE3o!"));
    f.close();
    // False puts the text at the start of the file, as the content read back shows: ">Ação!".
    EXPECT_TRUE(AdicionaArquivoTexto(arq, u">"_s, false));
    QString texto;
    EXPECT_TRUE(LeArquivoTexto(arq, texto));
    EXPECT_EQ(texto, u">Ação!"_s);

    EXPECT_TRUE(ArquivoPermiteGravacao(arq));
    QFile::setPermissions(arq, QFileDevice::ReadOwner);
    EXPECT_FALSE(ArquivoPermiteGravacao(arq));
    // The file is still read-only at this point, and the deletion has to succeed all the same.
    EXPECT_TRUE(ApagaArquivo(arq, true));
    EXPECT_FALSE(ArquivoPermiteGravacao(arq));
    EXPECT_EQ(msgs.textos.last(), u"Arquivo:"_s + arq + u" não existe"_s);
    EXPECT_TRUE(CriaDiretorio(dir.filePath(u"a/b/c"_s)));
    EXPECT_TRUE(ExisteDiretorio(dir.filePath(u"a/b/c/"_s)));
    EXPECT_FALSE(ExisteDiretorio(dir.filePath(u"a/x"_s)));
}

TEST(LibFuncoesSistema, IniHelpersDefaultToTheProgramsFile) {
    QTemporaryDir dir;
    // The ini name is shared by the whole program, so it is kept here and put back at the end.
    const QString antigo = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = u"Lumetra.ini"_s;
    // The empty file name stands for the name in Ambiente. The folder may come with or without a
    // final slash, as the next call shows; both reach the same file.
    GravaIniString(u"Atualização"_s, u"Path"_s, u"/srv/x"_s, QString(), dir.path());
    GravaIniInteiro(u"Server"_s, u"PortaServer"_s, 211, QString(), dir.path() + QLatin1Char('/'));
    // Section and key are found in another letter case, accented letters included, so the lookup
    // cannot fold plain ASCII letters alone.
    EXPECT_EQ(LeIniString(u"ATUALIZAÇÃO"_s, u"path"_s, QString(), QString(), dir.path()),
              u"/srv/x"_s);
    EXPECT_EQ(LeIniInteiro(u"server"_s, u"portaserver"_s, 0, u"Lumetra.ini"_s, dir.path()), 211);
    EXPECT_EQ(LeIniInteiro(u"Server"_s, u"Nada"_s, 7, QString(), dir.path()), 7);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Lumetra.ini"_s)));
    Ambiente->ArquivoIni = antigo;
}

TEST(LibFuncoesSistema, HabilitaMenuKeepsExceptionsAndTheirParents) {
    App();
    QMenuBar barra;
    QMenu* arquivo = barra.addMenu(u"&Arquivo"_s);
    QAction* sair = arquivo->addAction(u"Sair"_s);
    QMenu* cad = barra.addMenu(u"&Cadastros"_s);
    QMenu* nivel2 = cad->addMenu(u"Tabelas"_s);
    QMenu* nivel3 = nivel2->addMenu(u"Gerais"_s);
    QAction* excecao = nivel3->addAction(u"Países"_s);
    QAction* outro = nivel3->addAction(u"Regiões"_s);
    QAction* irmao = cad->addAction(u"Bancos"_s);

    // The exception sits three menus deep. Its parents Gerais and Tabelas must stay enabled as
    // well, since a disabled submenu would make the item unreachable; its neighbour Regiões and
    // the item Bancos are disabled.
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
    // The search goes from b to its owner a, which has the wanted class. No dialog has been shown
    // yet, so being in the chain is what counts, not being visible.
    EXPECT_TRUE(FormJaAberto(u"DialogoA"_s, &b));
    EXPECT_FALSE(FormJaAberto(u"DialogoA"_s, nullptr));
    EXPECT_FALSE(FormJaAberto(u"DialogoC"_s, &b));
    EXPECT_EQ(msgs.textos, QStringList{u"Tela já encontra-se aberta."_s});
    // The same class owned by no form opens normally.
    DialogoA outro;
    // Queued before the modal call, because ShowFormModal does not return until the dialog closes.
    // The timer fires in the dialog's own event loop and accepts it; without it the test would
    // hang.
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
    abas->addTab(p1, u"Um"_s);
    abas->addTab(p2, u"Dois"_s);
    auto* e1 = new QLineEdit(p1);
    auto* e2 = new QLineEdit(p2);
    // Shown first, so that a control judged inaccessible is so for its own state or its page and
    // not because the window was never opened.
    janela.show();
    EXPECT_TRUE(ControleAcessivel(e1));
    EXPECT_TRUE(ControleAcessivel(e2));  // on the page that is not current
    // Hiding the tab itself differs from not having it selected: the user can no longer reach the
    // page, so its controls stop counting.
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
    auto* raiz = new QTreeWidgetItem(&arvore, {u"Receitas"_s});
    // The key of each item is stored in column 0 under UserRole, which is where the selection by
    // key finds it.
    raiz->setData(0, Qt::UserRole, 10);
    auto* filho = new QTreeWidgetItem(raiz, {u"Vendas à vista"_s});
    filho->setData(0, Qt::UserRole, 11);
    auto* outro = new QTreeWidgetItem(&arvore, {u"Despesas de vendas"_s});
    outro->setData(0, Qt::UserRole, 20);
    SelecionaNoArvore(&arvore, 11);
    EXPECT_EQ(arvore.currentItem(), filho);
    // An unknown key leaves the current item as it is, while key 0 below moves to the first item
    // of the tree.
    SelecionaNoArvore(&arvore, 99);
    EXPECT_EQ(arvore.currentItem(), filho);
    SelecionaNoArvore(&arvore, 0);
    EXPECT_EQ(arvore.currentItem(), raiz);
    // With false the search starts at the top and stops at the child of Receitas; with true it
    // goes on after the current item, to "Despesas de vendas". Letter case is ignored, and the
    // text may be anywhere in the caption.
    LocalizaNoArvore(&arvore, u"VENDAS"_s, false);
    EXPECT_EQ(arvore.currentItem(), filho);
    LocalizaNoArvore(&arvore, u"vendas"_s, true);
    EXPECT_EQ(arvore.currentItem(), outro);
}

TEST(LibFuncoesSistema, RichEditToHtmlOfPlainTextAndEscaping) {
    App();
    QTextEdit editor;
    QFont f(u"Arial"_s);
    f.setPointSize(10);
    // The font is set on the editor and on its document, so the expected face and size come from
    // here and not from the default of the machine. The 10 points appear as size=2 in the result.
    editor.setFont(f);
    editor.document()->setDefaultFont(f);
    editor.setPlainText(u"a<b"_s);
    const QString html = RichEditToHtml(&editor, u"--"_s);
    EXPECT_EQ(html, u"<html><body><FONT FACE=\"Verdana, sans-serif\"><FONT SIZE=2>"
                                   "</b></u></i></font><font face=\"Arial\" size=2 color=\"#000000\"></center></div>"
                                   "a&lt;b--</FONT></FONT></body></html>"_s);
}

TEST(LibFuncoesSistema, SingleInstanceGuard) {
    App();
    Mensagens msgs;
    // The process number makes the name unique, so test runs at the same time do not take each
    // other for the running instance.
    const QString nome = u"TesteGuarda%1.bin"_s.arg(QCoreApplication::applicationPid());
    int ativacoes = 0;
    DefineAcaoAtivacaoInstancia([&] { ++ativacoes; });
    // False means that no other instance holds the name. The second call finds it taken, tells the
    // user, with the ".bin" left out of the name, and signals the first holder.
    EXPECT_FALSE(GaranteInstanciaUnica(nome));
    EXPECT_TRUE(GaranteInstanciaUnica(nome));
    EXPECT_EQ(msgs.textos.value(0), u"Sistema TesteGuarda%1 encontra-se aberto."_s.arg(QCoreApplication::applicationPid()));
    // The signal arrives through the event loop, so events are served until it does, for at most
    // 50 rounds of up to 20 ms, about one second. If it is lost, the check below fails instead of
    // hanging.
    for (int i = 0; i < 50 && ativacoes == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(ativacoes, 1);
    // The action refers to the local counter and must not outlive it.
    DefineAcaoAtivacaoInstancia(nullptr);
}

#include "test_LibFuncoesSistema.moc"
