// The boleto batches offscreen through the server: a remittance whose boletos are all still in
// the file is deleted with its history; one with a boleto the bank has since confirmed is not; a
// return batch that settled títulos is not deleted, another return batch is.
#include "banking/FCadLoteBoletos.h"
#include "FixtureBoletos.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "components/CLibDbGrid.h"
#include "framework/LibAberturas.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

class CadLoteBoletos : public BoletosTeste {
protected:
    std::unique_ptr<TCadLoteBoletos> Abre(int pk) {
        auto f = std::make_unique<TCadLoteBoletos>(nullptr);
        EXPECT_TRUE(f->Inicializa(pk));
        f->show();
        return f;
    }
    void Lote(int pk, const char* tipo) {
        Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, ENVIORETORNO, ARQUIVO, DATAPROCESSAMENTO) "
                "values (%1, 1, '%2', 'CB%1.REM', '2026-03-10')"_s.arg(pk)
                    .arg(QLatin1String(tipo)));
    }
    // A boleto of wallet 31 with its instalment, sent in remittance `lote` on day `dia`.
    void Enviado(int boleto, int lote, int dia) {
        Parcela(boleto, boleto, u"P%1"_s.arg(boleto), QDate(2026, 4, 10));
        Boleto(*cenario_, boleto, kCarteira31, QString::number(boleto), boleto);
        Historico(boleto * 10, boleto, lote, 2, dia);
    }
    void Historico(int pk, int boleto, int lote, int status, int dia) {
        Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_LOTEBOLETOS, FK_STATUSBOLETO, DATA) "
                "values (%1, %2, %3, %4, '2026-03-%5')"_s.arg(pk)
                    .arg(boleto)
                    .arg(lote ? QString::number(lote) : u"null"_s)
                    .arg(status)
                    .arg(dia));
    }
    void Exclui(TCadLoteBoletos& f, int pk) {
        ASSERT_TRUE(f.Inicializa(pk));
        Respostas = {6};
        f.ToolBar->BotaoExclue->Click();
    }
};

TEST_F(CadLoteBoletos, ExclusaoDeRemessasEDeRetornos) {
    Lote(10, "E");
    Enviado(101, 10, 10);
    Enviado(102, 10, 10);
    Lote(20, "E");
    Enviado(201, 20, 10);
    Historico(2011, 201, 0, 3, 12); // the bank confirmed it since
    Lote(30, "R");
    Historico(3011, 102, 0, 1, 11); // history outside any batch stays
    Executa(u"insert into BAIXAPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, DATABAIXA, FK_LOTEBOLETOS, "
            "VALORPAGOBAIXA, SUPRIMEINSERTMVTOBANCO) values (300, 1, 'R', '2026-03-12', 30, 0, 'S')"_s);
    // a return that settled boleto 501 with no settlement of títulos (its instalment was cancelled:
    // the payment was credited to the account apart)
    Lote(35, "R");
    Parcela(501, 501, u"P501"_s, QDate(2026, 4, 10));
    Boleto(*cenario_, 501, kCarteira31, u"501"_s, 501);
    Historico(5011, 501, 35, 7, 12);
    Lote(40, "R");
    auto f = Abre(0);
    // the last batch first
    EXPECT_EQ(f->cds()->PegaPk(), 40);
    Fotografa(f.get(), u"FCadLoteBoletos"_s);
    struct Caso {
        int lote;
        const char16_t* mensagem; // nullptr: deleted
    };
    const Caso casos[] = {
        {20, u"Existem boletos que não se encontram em aberto."},
        {30, u"Lote de retorno com baixa de títulos não pode ser excluído."},
        {35, u"Lote de retorno com baixa de títulos não pode ser excluído."},
        {10, nullptr},
        {40, nullptr},
    };
    for (const Caso& c : casos) {
        Textos.clear();
        Exclui(*f, c.lote);
        const int resta = Conta(u"select count(*) from LOTEBOLETOS where PK = %1"_s.arg(c.lote));
        if (c.mensagem) {
            EXPECT_EQ(resta, 1) << c.lote;
            EXPECT_TRUE(Textos.contains(QString::fromUtf16(c.mensagem)))
                << Textos.join(u" | "_s).toStdString();
        } else {
            EXPECT_EQ(resta, 0) << c.lote << " " << Textos.join(u" | "_s).toStdString();
        }
    }
    // the remittance's history went with it; the boletos are back to generated
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where FK_LOTEBOLETOS = 10"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where PK = 3011"_s), 1);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(101)"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER where PK = 300"_s), 1);
}

// The instalment of a boleto of the batch opens its título and its document type (each register
// on the instalment's key); the grid shows the document type.
TEST_F(CadLoteBoletos, ParcelaAbreTituloETipoDocumento) {
    Lote(10, "E");
    Enviado(5, 10, 10);
    QVariantList titulos, tipos;
    RegistraAbertura(u"AbreCadTituloReceber"_s, [&titulos](QWidget*, const QVariantList& a) {
        titulos << a.value(0);
        return QVariant(0);
    });
    RegistraAbertura(u"AbreCadTipoDocumento"_s, [&tipos](QWidget*, const QVariantList& a) {
        tipos << a.value(0);
        return QVariant(0);
    });
    auto f = Abre(10);
    ASSERT_TRUE(f->BtnTituloParcela->isEnabled());
    ASSERT_TRUE(f->BtnTipoDocumento->isEnabled());
    QAbstractItemModel* m = f->GridParcelas->model();
    QString tipo;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == u"Tipo Documento"_s) tipo = m->data(m->index(0, c)).toString();
    EXPECT_EQ(tipo, u"DUPLICATA"_s);
    QTest::mouseClick(f->BtnTituloParcela, Qt::LeftButton);
    QTest::mouseClick(f->BtnTipoDocumento, Qt::LeftButton);
    EXPECT_EQ(titulos, QVariantList{5});
    EXPECT_EQ(tipos, QVariantList{1});
    RemoveAbertura(u"AbreCadTituloReceber"_s);
    RemoveAbertura(u"AbreCadTipoDocumento"_s);
}

TEST_F(CadLoteBoletos, SemInclusaoAlteracaoOuGravacao) {
    Lote(10, "E");
    auto f = Abre(10);
    EXPECT_FALSE(f->ToolBar->BotaoInclue->isVisible());
    EXPECT_FALSE(f->ToolBar->BotaoAltera->isVisible());
    EXPECT_FALSE(f->ToolBar->BotaoGrava->isVisible());
    EXPECT_TRUE(f->ToolBar->BotaoExclue->isVisible());
}

} // namespace
