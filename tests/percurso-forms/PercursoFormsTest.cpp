// Every form of the main menu, opened through its opener as the menu opens it and walked with real
// key events offscreen on a 1366x768 screen: its status bar is there and shows the help of the
// field the focus is on as Tab moves through the fields; every lookup combo that shows a code shows
// the name of the row beside it; every numeric edit is as wide as its picture's widest value; and
// Esc from a closed lookup combo (from the focused field when the form has none) closes the form.
// The menu is split in groups, one test case each, so that ctest runs them side by side; each case
// leaves its table in the build folder (PercursoForms_<grupo>.md).
#include "FixtureEmpresas.h"
#include "apps/Lumetra/AberturasLumetra.h"
#include "client/MenuPrincipalItens.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibCustomDbLookupComboBox1.h"
#include "components/CLibCustomEditNum.h"
#include "components/CLibStatusBar.h"
#include "components/CLibToolBar.h"
#include "components/CLibBotoesToolBar.h"
#include "framework/LibAberturas.h"
#include "framework/LibAmbiente.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The windows of this program are shown on a 1366x768 screen, the smallest the forms are made for.
const bool telaDoTeste = [] {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (plataforma.isEmpty() || plataforma == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" LUMETRA_SOURCE_DIR "/tests/fixtures/telas/tela-1366x768.json");
    return true;
}();

constexpr int kGrupos = 8;

struct TItem {
    QString Caminho; // the menu path the user reads
    QString Abertura;
    QVariantList Argumentos;
};

// The menu's items that open a form, in menu order.
std::vector<TItem> ItensDoMenu() {
    std::vector<TItem> itens;
    for (const TDefItemMenu& d : DefinicaoMenuPrincipal()) {
        if (d.Tipo != TTipoItemMenu::Comando || d.Abertura.isEmpty()) continue;
        if (d.Acao == TAcaoMenu::Sair || d.Acao == TAcaoMenu::TrocaUsuario || d.Acao == TAcaoMenu::AtualizaAlertas)
            continue;
        QVariantList argumentos = d.Argumentos;
        if (d.Acao == TAcaoMenu::CadEmpresa) argumentos = {Ambiente ? Ambiente->PkEmpresa : 0};
        itens.push_back({CaminhoItemMenu(d.Nome), d.Abertura, argumentos});
    }
    return itens;
}

// What the walk found on one form.
struct TAchados {
    QString Form;
    bool Barra = false;
    int AjudasConferidas = 0;
    QStringList AjudasFaltando;
    QStringList LookupsSemNome;
    QStringList NumericosEstreitos;
    bool FechouComEsc = false;
    bool EmInclusao = false;
    QString EscDe;
};

// The framework control whose tab window is Foco (the control itself, or a combo's inner edit).
QWidget* ControleDoFoco(QWidget* Foco, QWidget* Form) {
    for (QWidget* w = Foco; w && w != Form; w = w->parentWidget()) {
        auto* host = dynamic_cast<ICvControleCorvane*>(w);
        if (host && host->Corvane() && (w == Foco || host->JanelaTabStop() == Foco)) return w;
    }
    return nullptr;
}

void AtivaJanela(QWidget* w) {
    if (QApplication::activeWindow() == w) return;
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 1000);
}

// The checks on a form that is open (inside its modal loop).
void Examina(QWidget* Form, TAchados& A) {
    A.Form = QString::fromLatin1(Form->metaObject()->className());
    AtivaJanela(Form);
    QApplication::processEvents();
    auto* barra = Form->findChild<TCvStatusBar*>();
    A.Barra = barra && barra->isVisible();
    // a register is walked as a clerk fills a new record: Alt+I, then the fields
    auto* toolbar = Form->findChild<TCvToolBar*>();
    if (toolbar && toolbar->BotaoInclue && toolbar->BotaoInclue->isEnabled() && toolbar->BotaoInclue->isVisible()) {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == Form ? foco : Form, Qt::Key_I, Qt::AltModifier);
        QApplication::processEvents();
        A.EmInclusao = toolbar->Estado == 1;
    }

    // the help of the focused field, through up to six fields reached with Tab
    for (int i = 0; i < 6 && barra; ++i) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || foco->window() != Form) break;
        if (QWidget* c = ControleDoFoco(foco, Form)) {
            auto* host = dynamic_cast<ICvControleCorvane*>(c);
            const QString dica = c->toolTip();
            const QString ajuda = host->AjudaTeclas();
            const QString esperado = !dica.isEmpty() ? dica : ajuda;
            if (!esperado.isEmpty()) {
                if (barra->Mensagem().contains(esperado))
                    ++A.AjudasConferidas;
                else
                    A.AjudasFaltando << c->objectName();
            }
        }
        QTest::keyClick(foco, Qt::Key_Tab);
        QApplication::processEvents();
        if (!Form->isVisible()) return;
    }

    // every lookup combo that shows a code shows a name beside it
    for (auto* c : Form->findChildren<TCvCustomDbLookupComboBox1*>()) {
        // (a bank account is chosen by its number: its agency and bank have boxes of their own)
        if (!c->isVisibleTo(Form) || c->KeyFieldAssociado.trimmed().isEmpty() ||
            c->KeyFieldAssociado.compare(c->KeyFieldDisplay(), Qt::CaseInsensitive) == 0 ||
            c->KeyFieldDisplay().compare(u"CONTACORRENTE"_s, Qt::CaseInsensitive) == 0)
            continue;
        const auto* nome = c->findChild<QLabel*>(u"LblNomeLookup"_s);
        const bool mostra = c->EditAssociado() ? c->EditAssociado()->isVisibleTo(Form)
                                               : nome && nome->isVisibleTo(Form) && nome->width() >= 40;
        if (!mostra) A.LookupsSemNome << c->objectName();
    }

    // every numeric edit holds its picture's widest value
    for (auto* e : Form->findChildren<TCvCustomEditNum*>()) {
        if (!e->isVisibleTo(Form) || e->Picture().isEmpty()) continue;
        const int minimo = QFontMetrics(e->font()).horizontalAdvance(e->Picture()) + 13;
        if (e->width() < minimo) A.NumericosEstreitos << e->objectName();
    }

    // Esc from a closed lookup combo, or from the focused field, closes the form
    TCvCustomDbLookupComboBox1* combo = nullptr;
    for (auto* c : Form->findChildren<TCvCustomDbLookupComboBox1*>())
        if (c->isVisibleTo(Form) && c->isEnabled() && c->Edit() && c->Edit()->isEnabled() &&
            !(c->Popup() && c->Popup()->isVisible())) {
            combo = c;
            break;
        }
    QWidget* alvo = nullptr;
    if (combo) {
        combo->Edit()->setFocus();
        QApplication::processEvents();
        if (QApplication::focusWidget() == combo->Edit()) alvo = combo->Edit();
    }
    A.EscDe = alvo ? u"combo"_s : u"campo"_s;
    if (!alvo) alvo = QApplication::focusWidget() && QApplication::focusWidget()->window() == Form
                          ? QApplication::focusWidget()
                          : Form;
    if (!combo || alvo != combo->Edit())
        A.EscDe += u" "_s + QString::fromLatin1(alvo->metaObject()->className()) + u" "_s + alvo->objectName();
    QTest::keyClick(alvo, Qt::Key_Escape);
    QApplication::processEvents();
    // on a record being filled Esc first cancels it (the question answered Sim); a second Esc, as
    // on any form at rest, closes
    // (a field's own Esc first gives back its stored value; the form's Esc follows)
    if (Form->isVisible() && ((A.EmInclusao && toolbar && toolbar->Estado == 0) || A.EscDe.startsWith(u"campo"_s))) {
        if (A.EscDe.startsWith(u"campo"_s)) A.EscDe += u", segundo Esc"_s;
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == Form ? foco : Form, Qt::Key_Escape);
        QApplication::processEvents();
    }
    A.FechouComEsc = !Form->isVisible();
}

class PercursoForms : public EmpresasTeste, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // the supervisor, who may open every form of the menu
        Conecta(QString::fromUtf16(cenario::kChefe), QString::fromUtf16(cenario::kSenhaChefe), cenario::kPkChefe);
        anteriores_ = AberturasRegistradas();
        RegistraAberturasLumetra();
    }
    void TearDown() override {
        for (const QString& a : AberturasRegistradas())
            if (!anteriores_.contains(a)) RemoveAbertura(a);
        EmpresasTeste::TearDown();
    }
    QStringList anteriores_;
};

TEST_P(PercursoForms, CadaFormDoMenu) {
    const int grupo = GetParam();
    const std::vector<TItem> itens = ItensDoMenu();
    ASSERT_GT(itens.size(), 50u);
    QStringList tabela{u"| menu | form | barra | ajudas | lookups sem nome | numéricos estreitos | Esc |"_s,
                       u"|---|---|---|---|---|---|---|"_s};
    for (std::size_t i = size_t(grupo); i < itens.size(); i += kGrupos) {
        const TItem& item = itens[i];
        if (!AberturaRegistrada(item.Abertura)) continue;
        SCOPED_TRACE(item.Caminho.toStdString());
        std::vector<TAchados> achados;
        QStringList outras;
        Textos.clear();
        QPointer<QWidget> examinando;
        QElapsedTimer relogio;
        relogio.start();
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m) return;
            if (relogio.elapsed() > 20000) {
                // a window that stays beyond any reasonable time: closed, and the form noted
                TAchados preso;
                preso.Form = QString::fromLatin1(m->metaObject()->className()) + u" (preso)"_s;
                achados.push_back(preso);
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
                return;
            }
            if (examinando) {
                // a window the examined form opened and nobody answers (a file chooser): closed
                if (m != examinando)
                    if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                return;
            }
            if (!m->findChild<TCorvaneProp*>()) {
                // not a form of the framework (a chooser, a refusal): closed, nothing to examine
                outras << QString::fromLatin1(m->metaObject()->className());
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
                return;
            }
            examinando = m;
            TAchados a;
            Examina(m, a);
            if (m && m->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
                else m->close();
            }
            achados.push_back(a);
            examinando = nullptr;
        });
        // while a form is examined the watcher above is busy: a window the examination opens (the
        // search by CNPJ that Alt+I opens on the entity registers) is closed by this second one
        QTimer guarda;
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !examinando || m == examinando) return;
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
            else m->close();
        });
        guarda.start(50);
        vigia.start(20);
        std::cerr << "abre " << item.Caminho.toStdString() << std::endl;
        // an opener that needs a server this test does not start (the printed forms' server, the
        // banks' own module) says so: noted in the table, not a fault of the walk
        QString erro;
        try {
            ExecutaAbertura(item.Abertura, nullptr, item.Argumentos);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        vigia.stop();
        guarda.stop();
        QApplication::processEvents();
        for (const TAchados& a : achados) {
            EXPECT_TRUE(a.Barra) << a.Form.toStdString() << ": sem barra de status";
            EXPECT_TRUE(a.AjudasFaltando.isEmpty())
                << a.Form.toStdString() << ": ajuda não mostrada de " << a.AjudasFaltando.join(u", "_s).toStdString();
            EXPECT_TRUE(a.LookupsSemNome.isEmpty())
                << a.Form.toStdString() << ": lookups sem nome " << a.LookupsSemNome.join(u", "_s).toStdString();
            EXPECT_TRUE(a.NumericosEstreitos.isEmpty())
                << a.Form.toStdString() << ": numéricos estreitos "
                << a.NumericosEstreitos.join(u", "_s).toStdString();
            EXPECT_TRUE(a.FechouComEsc) << a.Form.toStdString() << ": Esc (" << a.EscDe.toStdString()
                                        << ") não fechou";
            tabela << u"| %1 | %2 | %3 | %4%5 | %6 | %7 | %8 |"_s.arg(
                item.Caminho, a.Form + (a.EmInclusao ? u" (inclusão)"_s : QString()), a.Barra ? u"sim"_s : u"NÃO"_s, QString::number(a.AjudasConferidas),
                a.AjudasFaltando.isEmpty() ? QString() : u" (faltam: "_s + a.AjudasFaltando.join(u", "_s) + u")"_s,
                a.LookupsSemNome.join(u", "_s), a.NumericosEstreitos.join(u", "_s),
                (a.FechouComEsc ? u"fecha"_s : u"NÃO fecha"_s) + u" (de "_s + a.EscDe + u")"_s);
        }
        if (achados.empty())
            tabela << u"| %1 | (nenhum form aberto%2) | | | | | |"_s.arg(
                item.Caminho, !erro.isEmpty()      ? u": "_s + erro.left(80)
                              : !outras.isEmpty() ? u"; janela sem controles do framework: "_s + outras.join(u", "_s)
                              : Textos.isEmpty()  ? QString()
                                                  : u": "_s + Textos.last().left(80));
    }
    QFile f(QDir(QStringLiteral(LUMETRA_BINARY_DIR)).filePath(u"PercursoForms_%1.md"_s.arg(grupo)));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(tabela.join(u'\n').toUtf8() + '\n');
}

INSTANTIATE_TEST_SUITE_P(Menu, PercursoForms, ::testing::Range(0, kGrupos));

} // namespace
