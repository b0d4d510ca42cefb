#pragma once
// The payable títulos over the company scenario: MARIA on company 1, the registers a título needs
// (suppliers, document types, accounts, a condition, classes, centres, areas and templates) written
// straight into the database, the company's financial configuration, and the forms opened with
// every right and the dialogs answered by script.
#include "ApoioTitulos.h"
#include "FeriadosTeste.h"
#include "FixtureRateio.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCorvaneProp.h"
#include "components/CLibToolBar.h"
#include "components/CLibToolBarDetalhe.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FApropriacoes.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <cmath>

class TitulosPagarTeste : public RateioTeste {
protected:
    void SetUp() override {
        RateioTeste::SetUp();
        for (const char* g : {"G_TITULOPAGARRECEBER", "G_PARCPAGARRECEBER", "G_APROPRIACAOCLASSFINANCEIRA",
                              "G_APROPRIACAOCENTROCUSTO", "G_APROPRIACAOAREAS"})
            Executa(u"alter sequence %1 restart with 899"_s.arg(QLatin1String(g)));
        dados_ = std::make_unique<apoiotitulos::TDados>(*cenario_);
        dados_->Cadastros();
        // the registers of a company in a group are the group's
        Executa(u"update ENTIDADES set FK_EMPRESAS = null, FK_GRUPOEMPRESAS = 10 where PK in (100, 101)"_s);
        Executa(u"update ENTIDADES set CNPJ = '11.222.333/0001-81' where PK = 100"_s);
        Executa(u"update EMPRESAS set CNPJ = '44.555.666/0001-72' where PK = 1"_s);
        Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (2, 2, 'BOLETO')"_s);
        Executa(u"insert into CONDICAOPAGAMENTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO, NUMEROPARCELAS, "
                "PARCELAMENTO, FK_TIPOPAGAMENTORECEBIMENTO, UTILIZATITULOSPAGAR, UTILIZATITULOSRECEBER) "
                "values (801, 10, 1, '30/60', 2, '30-50,000000;60-50,000000;', 6, 'S', 'S')"_s);
        Classe(300, u"01.01.   "_s, u"DESPESAS"_s);
        Classe(301, u"01.01.001"_s, u"MATERIAL"_s);
        Classe(302, u"01.01.002"_s, u"SERVICOS"_s);
        Executa(u"update CLASSFINANCEIRA set TITULOGRUPO = 'S' where PK = 300"_s);
        CentroCusto(401, 1, u"ADMINISTRACAO"_s);
        CentroCusto(402, 2, u"PRODUCAO"_s);
        CentroCusto(403, 3, u"VENDAS"_s);
        Executa(
            u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (451, 10, 1, "
            "'TRES PARTES')"_s);
        const char* linhas[] = {"(461, 451, 401, 33.333333)", "(462, 451, 402, 33.333333)",
                                "(463, 451, 403, 33.333334)"};
        for (const char* l : linhas)
            Executa(u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, "
                    "PERCENTUAL) values "_s +
                    QLatin1String(l));
        Executa(
            u"insert into RATEIOCENTROCUSTO (PK, FK_GRUPOEMPRESAS, CODIGO, DESCRICAO) values (452, 10, 2, "
            "'METADES')"_s);
        Executa(
            u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
            "values (464, 452, 401, 50)"_s);
        Executa(
            u"insert into PERCENTUALRATEIOCENTROCUSTO (PK, FK_RATEIOCENTROCUSTO, FK_CENTROCUSTO, PERCENTUAL) "
            "values (465, 452, 402, 50)"_s);
        Configura(1, {u"UTILIZACLASSFINANCEIRA"_s, u"UTILIZARATEIOCENTROCUSTO"_s, u"UTILIZARATEIOAREAS"_s});
    }
    // More switches of company 1's configuration ("S" unless given).
    void Liga(std::initializer_list<const char*> colunas, const char* valor = "S") {
        for (const char* c : colunas)
            Executa(u"update CONFIGURACAOFINANCEIRO set %1 = '%2' where FK_EMPRESA = 1"_s.arg(
                QLatin1String(c), QLatin1String(valor)));
        AtualizaConfigFinan();
    }
    static Currency Rs(const char* texto) { return *Currency::FromString(QString::fromLatin1(texto)); }
    static QString Texto(Currency c) { return c.ToString(u'.', 2); }
    // The values of a list, in its order.
    static QStringList Valores(TClientDataSet& ds, const QString& campo = u"VALOR"_s) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << Texto(ds.FieldByName(campo)->AsCurrency());
        return r;
    }
    static QStringList Percentuais(TClientDataSet& ds) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QString::number(ds.FieldByName(u"PERCENTUAL")->AsFloat(), 'f', 6);
        return r;
    }
    // Σ of a money column of the database.
    Currency Soma(const QString& sql) {
        const QVariant v = Valor(sql);
        return v.isNull() ? Currency() : *Currency::FromString(v.toString());
    }
    apoiotitulos::TDados& Dados() { return *dados_; }
    // The required controls shown empty in a form (what "Campo de preenchimento Obrigatório." names).
    static std::string Vazios(QWidget* Form) {
        QStringList r;
        for (QWidget* w : Form->findChildren<QWidget*>()) {
            auto* h = dynamic_cast<ICvControleCorvane*>(w);
            if (h && h->Corvane() && h->Corvane()->Obrigatorio && w->isVisibleTo(Form) && w->isEnabled() &&
                !h->Preenchido())
                r << w->objectName();
        }
        return r.join(u", "_s).toStdString();
    }

    // The controls Tab visits from the one that has the focus, as a person presses it, while the
    // focus stays on the page (at most Maximo presses): each one the outermost control of the
    // library around the focused window (a combo, not its inner edit; a group is no control), or the
    // window itself.
    static QList<QWidget*> PercursoTab(QWidget* Pagina, int Maximo = 60) {
        QList<QWidget*> r;
        for (int i = 0; i < Maximo; ++i) {
            QWidget* foco = QApplication::focusWidget();
            if (!foco || !Pagina->isVisible() || !Pagina->isAncestorOf(foco)) break;
            QWidget* c = foco;
            for (QWidget* p = foco; p && p != Pagina && !qobject_cast<QGroupBox*>(p); p = p->parentWidget())
                if (dynamic_cast<ICvControleCorvane*>(p)) c = p;
            if (!r.isEmpty() && r.last() == c) break; // the focus did not move on
            if (r.contains(c)) break;                // back at the start
            r << c;
            QTest::keyClick(foco, Qt::Key_Tab);
        }
        return r;
    }
    // Whether each control stands after the one before it as the page is read: lower down, or on
    // the same line further right.
    static std::string ForaDaOrdemDeLeitura(const QList<QWidget*>& Controles, QWidget* Pagina) {
        for (int i = 1; i < Controles.size(); ++i) {
            const QPoint a = Controles[i - 1]->mapTo(Pagina, QPoint(0, 0));
            const QPoint b = Controles[i]->mapTo(Pagina, QPoint(0, 0));
            const bool mesmaLinha = std::abs(a.y() - b.y()) < 6;
            if (!(b.y() > a.y() + 5 || (mesmaLinha && b.x() > a.x())))
                return (Controles[i - 1]->objectName() + u" -> "_s + Controles[i]->objectName()).toStdString();
        }
        return {};
    }
    static QStringList Nomes(const QList<QWidget*>& Controles) {
        QStringList r;
        for (QWidget* w : Controles) r << w->objectName();
        return r;
    }

private:
    std::unique_ptr<apoiotitulos::TDados> dados_;
};
