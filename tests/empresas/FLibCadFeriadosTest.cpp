#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbComboBox.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "masterdata/FLibCadFeriados.h"
#include "platform/dataset/Field.h"

#include <QDate>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CadFeriados : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // a table of the test's own holidays
        Executa(u"delete from FERIADOS"_s);
        Executa(u"alter sequence G_FERIADOS restart with 100"_s);
    }
    std::unique_ptr<TCadFeriados> Abre() {
        auto f = std::make_unique<TCadFeriados>(nullptr);
        f->ToolBar->InclusaoEmLote = false;
        f->PreparaParametros();
        EXPECT_TRUE(f->ToolBar->Inicializa(maUltimo, 0, false));
        f->AposAbrir();
        f->show();
        return f;
    }
    void Feriado(int pk, const char* diaMes, const char* ano, const char* fixo, const char* tipo,
                 const char* estado = "null") {
        Executa(u"insert into FERIADOS (PK, DIAMES, ANO, DESCRICAO, FERIADOFIXO, TIPOFERIADO, FK_ESTADOS) values "
                "(%1, '%2', %3, 'F%1', '%4', '%5', %6)"_s.arg(pk)
                    .arg(QLatin1String(diaMes), QLatin1String(ano), QLatin1String(fixo), QLatin1String(tipo),
                         QLatin1String(estado)));
    }
    QString Campo(TCadFeriados& f, const char* c) { return f.cds()->FieldByName(QString::fromLatin1(c))->AsString(); }
};

TEST_F(CadFeriados, NovoComecaFixoEFederal) {
    auto f = Abre();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    EXPECT_EQ(Campo(*f, "FERIADOFIXO"), u"S"_s);
    EXPECT_EQ(Campo(*f, "TIPOFERIADO"), u"F"_s);
    EXPECT_FALSE(f->DbENAno->isEnabled());
    EXPECT_FALSE(f->DbLCBEstado->isEnabled());
    EXPECT_FALSE(f->DbLCBMunicipio->isEnabled());
    // unticking "Feriado Fixo" puts the current year in "Ano"
    f->DbCBFeriadoFixo->click();
    EXPECT_EQ(Campo(*f, "FERIADOFIXO"), u"N"_s);
    EXPECT_TRUE(f->DbENAno->isEnabled());
    EXPECT_EQ(f->cds()->FieldByName(u"ANO")->AsInteger(), QDate::currentDate().year());
    f->DbCBFeriadoFixo->click();
    EXPECT_TRUE(f->cds()->FieldByName(u"ANO")->IsNull());
    // a state holiday enables the state only
    f->cds()->FieldByName(u"TIPOFERIADO")->SetAsString(u"E"_s);
    f->AplicaTipo();
    EXPECT_TRUE(f->DbLCBEstado->isEnabled());
    EXPECT_FALSE(f->DbLCBMunicipio->isEnabled());
    f->cds()->FieldByName(u"TIPOFERIADO")->SetAsString(u"F"_s);
    f->AplicaTipo();
    f->cds()->FieldByName(u"DIAMES")->SetAsString(u"07/09"_s);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"INDEPENDENCIA"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from FERIADOS where DIAMES = '07/09' and FERIADOFIXO = 'S' and "
                    "TIPOFERIADO = 'F' and ANO is null"_s),
              1);
    Fotografa(f.get(), u"FLibCadFeriados"_s);
}

TEST_F(CadFeriados, NatalFixoRecusaOutroNoMesmoDia) {
    Feriado(1, "25/12", "null", "S", "F");
    const int sp = Conta(u"select PK from ESTADOS where SIGLAESTADOS = 'SP'"_s);
    struct Caso {
        const char* diaMes;
        const char* ano; // nullptr: fixed
        const char* tipo;
        int estado;
        bool recusado;
    };
    const Caso casos[] = {
        {"25/12", nullptr, "F", 0, true},  // the same fixed holiday (the empty year is no condition)
        {"25/12", "2030", "F", 0, true},   // any year
        {"25/12", nullptr, "E", sp, true}, // any kind
        {"24/12", nullptr, "F", 0, false},
    };
    auto f = Abre();
    for (const Caso& c : casos) {
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->cds()->FieldByName(u"DIAMES")->SetAsString(QString::fromLatin1(c.diaMes));
        if (c.ano) {
            f->cds()->FieldByName(u"FERIADOFIXO")->SetAsString(u"N"_s);
            f->cds()->FieldByName(u"ANO")->SetAsInteger(QString::fromLatin1(c.ano).toInt());
        }
        f->cds()->FieldByName(u"TIPOFERIADO")->SetAsString(QString::fromLatin1(c.tipo));
        if (c.estado) f->cds()->FieldByName(u"FK_ESTADOS")->SetAsInteger(c.estado);
        Textos.clear();
        EXPECT_EQ(f->FeriadoValido(), !c.recusado) << c.diaMes << " " << (c.ano ? c.ano : "fixo") << " " << c.tipo;
        EXPECT_EQ(Textos.contains(u"Feriado já cadastrado."_s), c.recusado) << c.diaMes;
        Respostas = {6};
        f->ToolBar->BotaoCancela->Click();
    }
}

TEST_F(CadFeriados, DiaEMesDoCalendarioDigitadosPorInteiro) {
    // typed through the edit's picture "99/99", then Tab and the save
    struct Caso {
        const char* digitado;
        const char* gravado; // nullptr: refused
    };
    const Caso casos[] = {
        {"1", nullptr},    // a day typed in part
        {"105", nullptr},  // the month typed in part
        {"4513", nullptr}, // no such day nor month
        {"0013", nullptr}, // day 0, month 13
        {"3102", nullptr}, // February has no 31st
        {"3104", nullptr}, // nor April
        {"2902", "29/02"}, // a leap year's day
        {"0105", "01/05"}, // a fixed national day
        {"3112", "31/12"}, // the year's last day
    };
    auto f = Abre();
    for (const Caso& c : casos) {
        f->ToolBar->BotaoInclue->Click();
        ASSERT_EQ(f->ToolBar->Estado, 1);
        f->activateWindow();
        f->DbECDiaMes->setFocus();
        QTest::keyClicks(f->DbECDiaMes, QString::fromLatin1(c.digitado));
        f->DbECDescricao->setFocus();
        QTest::keyClicks(f->DbECDescricao, u"FERIADO"_s);
        Textos.clear();
        f->ToolBar->BotaoGrava->Click();
        if (c.gravado) {
            EXPECT_EQ(f->ToolBar->Estado, 0) << c.digitado << ": " << Textos.join(u" | "_s).toStdString();
            EXPECT_EQ(
                Conta(u"select count(*) from FERIADOS where DIAMES = '%1'"_s.arg(QLatin1String(c.gravado))),
                1)
                << c.digitado;
        } else {
            EXPECT_EQ(f->ToolBar->Estado, 1) << c.digitado;
            EXPECT_TRUE(Textos.contains(u"Data inválida."_s))
                << c.digitado << ": " << Textos.join(u" | "_s).toStdString();
            Respostas = {6};
            f->ToolBar->BotaoCancela->Click();
        }
        EXPECT_EQ(Conta(u"select count(*) from FERIADOS"_s), c.gravado ? 1 : 0) << c.digitado;
        Executa(u"delete from FERIADOS"_s);
    }
}

TEST_F(CadFeriados, ListaDeJaneiroADezembro) {
    Feriado(1, "25/12", "null", "S", "F");
    Feriado(2, "01/01", "null", "S", "F");
    Feriado(3, "21/04", "2031", "N", "F");
    Feriado(4, "15/11", "2020", "N", "F");
    Feriado(5, "02/02", "null", "S", "F");
    auto f = Abre();
    f->ToolBar->MontaListaChaves();
    ASSERT_TRUE(f->ToolBar->ListaChavesAtiva());
    QStringList ordem;
    TClientDataSet& chaves = f->ToolBar->CDSChaves();
    if (f->ToolBar->ListaChavesAtiva()) {
        for (chaves.First(); !chaves.Eof(); chaves.Next())
            ordem << chaves.FieldByName(u"MESDIA")->AsString();
    } else {
        for (f->cds()->First(); !f->cds()->Eof(); f->cds()->Next())
            ordem << Campo(*f, "DIAMES");
    }
    EXPECT_EQ(ordem, (QStringList{u"0101"_s, u"0202"_s, u"0421"_s, u"1115"_s, u"1225"_s}));
}

} // namespace
