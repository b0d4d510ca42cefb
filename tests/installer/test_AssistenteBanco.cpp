#include "apps/InstaladorCorvane/UInstaladorBanco.h"

#include "AssistenteTeste.h"
#include "InstalacaoTeste.h"
#include "platform/core/Exceptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const testing::Environment* const kApp = testing::AddGlobalTestEnvironment(new AmbienteAssistentes);

TEST(AssistenteBanco, PadroesENavegacao) {
    Instalacao inst;
    TFInstaladorBanco f(nullptr, inst.A);
    EXPECT_EQ(f.windowTitle(), u"Instalador do Banco de Dados"_s);
    EXPECT_EQ(f.ECDiretorioInstalacao->text(), u"/opt/corvane"_s);
    EXPECT_TRUE(f.CBInstalaFireBird->isChecked());
    EXPECT_FALSE(f.CBBackupComoServico->isChecked());
    struct Passo {
        QPushButton* botao;
        const char* pagina;
        bool anterior, proximo, instala;
    };
    const Passo passos[] = {
        {nullptr, "PnDiretorio", false, true, false}, {f.BtnProximo, "PnFirebird", true, true, false},
        {f.BtnProximo, "PnBackup", true, true, false}, {f.BtnProximo, "PnPronto", true, false, true},
        {f.BtnAnterior, "PnBackup", true, true, false}, {f.BtnAnterior, "PnFirebird", true, true, false},
        {f.BtnAnterior, "PnDiretorio", false, true, false},
    };
    for (const Passo& p : passos) {
        if (p.botao) p.botao->click();
        EXPECT_EQ(f.PaginaAtual(), QString::fromLatin1(p.pagina));
        EXPECT_EQ(f.BtnAnterior->isEnabled(), p.anterior) << p.pagina;
        EXPECT_EQ(f.BtnProximo->isEnabled(), p.proximo) << p.pagina;
        EXPECT_EQ(f.BtnInstala->isEnabled(), p.instala) << p.pagina;
    }
}

TEST(AssistenteBanco, OpcoesDaTelaVaoParaAInstalacao) {
    Instalacao inst;
    inst.Fonte(u"Correio.FDB"_s, "correio");
    inst.Fonte(u"CorvaneBackup"_s, "backup", 0755);
    inst.saidas[u"dpkg-query"_s] = {true, 0, "install ok installed"};
    Respostas r;
    TFInstaladorBanco f(nullptr, inst.A);
    f.ECDiretorioInstalacao->setText(u"/srv/corvane"_s);
    f.CBInstalaFireBird->setChecked(false);
    f.ECDiretorioCopiaAdicional[1]->setText(u"/mnt/copia2"_s);
    QTest::keyClicks(f.EHorario2, u"2200"_s);
    const TOpcoesBanco o = f.Opcoes();
    EXPECT_EQ(o.Pasta, u"/srv/corvane"_s);
    EXPECT_FALSE(o.InstalaFirebird);
    EXPECT_EQ(o.CopiasAdicionais[1], u"/mnt/copia2"_s);
    EXPECT_EQ(AgendamentoBackup(o.Horario1, o.Horario2), u"22:00:00;"_s);
    for (int i = 0; i < 3; ++i) f.BtnProximo->click();
    f.BtnInstala->click();
    EXPECT_EQ(f.PaginaAtual(), u"PnInstalando"_s);
    EXPECT_EQ(f.LbOperacao->text(), u"Instalação efetuada."_s);
    EXPECT_EQ(f.BtnCancela->text(), u"Encerra"_s);
    EXPECT_TRUE(f.BtnCancela->isEnabled());
    // Without the database server the run ends after the data folder and the postal-code base.
    EXPECT_TRUE(QFileInfo::exists(inst.Raiz() + u"/srv/corvane/Data/Correio.FDB"_s));
    EXPECT_FALSE(QFileInfo::exists(inst.Raiz() + u"/srv/corvane/Client"_s));
    EXPECT_TRUE(r.vistas.isEmpty()) << r.vistas.join(u'|').toStdString();
}

// A click where a person clicks: a button's middle, a tick box's box at its left.
void Clica(QWidget* w) {
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    if (qobject_cast<QCheckBox*>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->height() / 2, w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}

// The engine's box unticked by the mouse: the backup and update programs stay out.
TEST(AssistenteBanco, SemFirebirdPeloMouse) {
    Instalacao inst;
    inst.Fonte(u"Correio.FDB"_s, "correio");
    Respostas r;
    TFInstaladorBanco f(nullptr, inst.A);
    f.show();
    Clica(f.BtnProximo);
    ASSERT_EQ(f.PaginaAtual(), u"PnFirebird"_s);
    Clica(f.CBInstalaFireBird);
    EXPECT_FALSE(f.CBInstalaFireBird->isChecked());
    Clica(f.BtnProximo);
    Clica(f.BtnProximo);
    Clica(f.BtnInstala);
    EXPECT_EQ(f.LbOperacao->text(), u"Instalação efetuada."_s) << inst.mensagens.join(u'|').toStdString();
    EXPECT_TRUE(inst.comandos.isEmpty()) << inst.comandos.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(inst.Raiz() + u"/opt/corvane/Client"_s));
}

// A home that cannot be written, and a step that throws: the wizard shows why, stays open and
// offers "Encerra".
TEST(AssistenteBanco, FalhasMostradasEOAssistenteFica) {
    struct Caso {
        const char* nome;
        bool casaBloqueada, executorLanca;
        QStringList mensagensDoPasso, caixas;
    };
    const Caso casos[] = {
        {"pasta pessoal sem escrita", true, false,
         {u"1:Não foi possível gravar o arquivo <raiz>/home/ana/.config/Corvane/InstaladorCorvane.ini."_s,
          u"1:Ocorreram problemas na instalação da Base de Dados"_s},
         {}},
        {"passo que lança", false, true, {}, {u"1:O comando não pôde ser executado."_s}},
    };
    for (const Caso& c : casos) {
        Instalacao inst;
        inst.Fonte(u"Correio.FDB"_s, "correio");
        if (c.casaBloqueada) {
            QDir().mkpath(inst.Raiz() + u"/home/ana"_s);
            QFile b(inst.Raiz() + u"/home/ana/.config"_s);
            b.open(QIODevice::WriteOnly);
        }
        if (c.executorLanca)
            inst.A.Executor = [](const TComandoExterno&) -> TResultadoComando {
                throw Exception(u"O comando não pôde ser executado."_s);
            };
        Respostas r;
        TFInstaladorBanco f(nullptr, inst.A);
        f.show();
        for (int i = 0; i < 3; ++i) Clica(f.BtnProximo);
        Clica(f.BtnInstala);
        EXPECT_EQ(f.PaginaAtual(), u"PnInstalando"_s) << c.nome;
        EXPECT_EQ(f.LbOperacao->text(), u"Erro na Instalação."_s) << c.nome;
        EXPECT_EQ(f.BtnCancela->text(), u"Encerra"_s) << c.nome;
        EXPECT_TRUE(f.BtnCancela->isEnabled()) << c.nome;
        EXPECT_TRUE(f.isVisible()) << c.nome;
        QStringList mensagens;
        for (QString m : inst.mensagens) mensagens << m.replace(inst.Raiz(), u"<raiz>"_s);
        EXPECT_EQ(mensagens, c.mensagensDoPasso) << c.nome;
        EXPECT_EQ(r.vistas, c.caixas) << c.nome;
    }
}

TEST(AssistenteBanco, CapturasDasPaginas) {
    Instalacao inst;
    TFInstaladorBanco f(nullptr, inst.A);
    f.show();
    for (const char* pagina : {"PnDiretorio", "PnFirebird", "PnBackup", "PnPronto"}) {
        EXPECT_EQ(f.PaginaAtual(), QString::fromLatin1(pagina));
        SalvaCaptura(f, u"Banco-"_s + QString::fromLatin1(pagina));
        f.BtnProximo->click();
    }
}
} // namespace
