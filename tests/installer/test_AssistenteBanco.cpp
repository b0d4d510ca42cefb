#include "apps/InstaladorCorvane/UInstaladorBanco.h"

#include "AssistenteTeste.h"
#include "InstalacaoTeste.h"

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
    EXPECT_TRUE(QFileInfo::exists(inst.Raiz() + u"/srv/corvane/Client/CorvaneBackup.ini"_s));
    EXPECT_TRUE(r.vistas.isEmpty()) << r.vistas.join(u'|').toStdString();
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
