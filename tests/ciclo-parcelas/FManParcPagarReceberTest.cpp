// Instalment maintenance through the server: the rebate and the totals it moves, the forecast
// after the due date, the instalments offered and what the opener answers.
#include "CicloParcelasTeste.h"
#include "client/LibFormModal.h"
#include "components/CLibEditDate.h"
#include "components/CLibEditNum.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesClient.h"
#include "payables/FAprovacaoTitulos.h"
#include "payables/FCadHistoricoParcPagarReceber.h"
#include "payables/FCancelaTitulos.h"
#include "payables/FManParcPagarReceber.h"
#include "payables/LibAberturasPayables.h"
#include "payables/ListasCicloParcelas.h"
#include "platform/dataset/Field.h"
#include "tests/support/AplicacaoTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class ManutencaoParcela : public CicloParcelasTeste {
protected:
    std::unique_ptr<TManParcPagarReceber> Abre(QChar lado, int parcela) {
        auto f = std::make_unique<TManParcPagarReceber>(nullptr, lado, parcela);
        f->show();
        return f;
    }
    double Valor(const QString& sql) { return cenario_->Valor(sql).toDouble(); }
};

TEST_F(ManutencaoParcela, AbatimentoAcertaParcelaETitulo) {
    Titulo(500, "P", 2, u"500"_s);
    auto f = Abre(u'P', 501);
    ASSERT_TRUE(f->PParcela->isEnabled());
    EXPECT_EQ(f->Resultado(), 500.0);
    EXPECT_TRUE(f->DBENValorAbatimento->isEnabled());

    f->DBENValorAbatimento->SetAsCurrency(Currency::FromDouble(500));
    EXPECT_FALSE(f->SaiAbatimento());
    EXPECT_EQ(Textos.last(), u"O Valor do Desconto deve ser menor que o Valor da Parcela."_s);

    f->DBENValorAbatimento->SetAsCurrency(Currency::FromDouble(50));
    EXPECT_TRUE(f->SaiAbatimento());
    EXPECT_EQ(f->DbENValorTotal->AsCurrency(), Currency::FromDouble(450));
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Valor(u"select VALORTOTAL from PARCPAGARRECEBER where PK = 501"_s), 450.0);
    EXPECT_EQ(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 501"_s), 450.0);
    EXPECT_EQ(Valor(u"select VALORABATIMENTO from PARCPAGARRECEBER where PK = 501"_s), 50.0);
    EXPECT_EQ(Valor(u"select VALORPARCELA from PARCPAGARRECEBER where PK = 501"_s), 500.0);
    // the título still adds up its instalments
    EXPECT_EQ(Valor(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = 500"_s), 950.0);
    EXPECT_EQ(f->Resultado(), 450.0);
}

TEST_F(ManutencaoParcela, AbatimentoSoSemBaixas) {
    Titulo(600, "P", 1, u"500"_s);
    D().Baixa(650, 1, "P", QDate(2026, 3, 10));
    D().Paga(651, 650, 601, u"500"_s, u"100"_s, false);
    auto f = Abre(u'P', 601);
    ASSERT_TRUE(f->PParcela->isEnabled());
    EXPECT_FALSE(f->DBENValorAbatimento->isEnabled());
    // a client that sends a rebate anyway is refused by the database, and nothing moves
    TCvClientDataSet& ds = *f->cdsManParcPagarReceber();
    ds.Edit();
    ds.FieldByName(u"VALORABATIMENTO")->SetAsCurrency(Currency::FromDouble(50));
    ds.FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency::FromDouble(450));
    ds.Post();
    EXPECT_FALSE(GravaDataSetTransacao(ds));
    EXPECT_EQ(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 601"_s), 400.0);
    EXPECT_EQ(Valor(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = 600"_s), 500.0);
}

// Another station discounts the bill while this one has it open: the rebate typed here and
// confirmed is refused with the database's message, the form stays on the instalment and nothing
// moves; the opener still answers the value as loaded.
// An observation wider than its column (240) is refused with the width, never stored cut; the
// text stays on the form to be shortened, and then it is stored whole.
TEST_F(ManutencaoParcela, ObservacaoLongaNaoECortada) {
    Titulo(800, "P", 1, u"100"_s);
    auto f = Abre(u'P', 801);
    ASSERT_TRUE(f->PParcela->isEnabled());
    QApplication::setActiveWindow(f.get());
    f->DBMMObservacao->setFocus();
    QTest::keyClicks(f->DBMMObservacao, QString(360, u'o'));
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_EQ(Textos.last(), u"O texto informado para o campo 'OBSERVACAO' tem 360 caracteres; o campo aceita até 240."_s);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->DBMMObservacao->toPlainText().size(), 360);
    EXPECT_EQ(cenario_->Valor(u"select coalesce(char_length(OBSERVACAO), 0) from PARCPAGARRECEBER where PK = 801"_s)
                  .toInt(),
              0);
    f->DBMMObservacao->setPlainText(QString(240, u'o'));
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_EQ(cenario_->Valor(u"select char_length(OBSERVACAO) from PARCPAGARRECEBER where PK = 801"_s).toInt(), 240);
}

TEST_F(ManutencaoParcela, AbatimentoDeParcelaDescontadaPorOutraEstacaoRecusado) {
    Titulo(700, "R", 1, u"500"_s);
    auto f = Abre(u'R', 701);
    ASSERT_TRUE(f->PParcela->isEnabled());
    QApplication::setActiveWindow(f.get());
    D().Ocorrencia(9701, 701, 2, QDate(2026, 3, 20));
    f->DBENValorAbatimento->setFocus();
    f->DBENValorAbatimento->SetAsCurrency(Currency::FromDouble(50));
    QTest::keyClick(f->DBENValorAbatimento, Qt::Key_Tab);
    EXPECT_EQ(f->DbENValorTotal->AsCurrency(), Currency::FromDouble(450));
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_TRUE(Textos.contains(u"A parcela não está em aberto: o abatimento não pode ser alterado."_s));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->PParcela->isEnabled());
    EXPECT_EQ(Valor(u"select VALORTOTAL from PARCPAGARRECEBER where PK = 701"_s), 500.0);
    EXPECT_EQ(Valor(u"select VALOREMABERTOPARCELA from PARCPAGARRECEBER where PK = 701"_s), 500.0);
    EXPECT_EQ(Valor(u"select VALORTOTAL from TITULOPAGARRECEBER where PK = 700"_s), 500.0);
    EXPECT_EQ(f->Resultado(), 500.0);
}

TEST_F(ManutencaoParcela, PrevisaoSegueOVencimento) {
    Titulo(700, "P", 1, u"300"_s);
    auto f = Abre(u'P', 701);
    // a due date on a Saturday: the forecast is the Monday after
    f->DbEDDataVencimento->SetAsDate(Dia(2026, 4, 11));
    f->SaiVencimento();
    EXPECT_EQ(f->DbEDDataPrevisao->AsDate(), Dia(2026, 4, 13));
    // a typed forecast goes back to the due date when that is a business day
    f->DbEDDataVencimento->SetAsDate(Dia(2026, 4, 15));
    f->SaiVencimento();
    f->DbEDDataPrevisao->SetAsDate(Dia(2026, 4, 20));
    f->SaiPrevisao();
    EXPECT_EQ(f->DbEDDataPrevisao->AsDate(), Dia(2026, 4, 15));
    // a date before the emission is refused
    f->DbEDDataVencimento->SetAsDate(Dia(2026, 3, 1));
    EXPECT_FALSE(f->ValidaData(f->DbEDDataVencimento));
    EXPECT_EQ(Textos.last(), u"A Data não pode ser menor que Data de Emissão do Título"_s);
    f->DbEDDataVencimento->SetAsDate(Dia(2026, 4, 11));
    f->SaiVencimento();
    ASSERT_TRUE(f->Confirma());
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 701\n"
                    "  and DATAVENCIMENTO = '2026-04-11' and DATAPREVISAO = '2026-04-13'"_s),
              1);
}

// The focus passing through the dates without typing changes none of them: a forecast kept apart
// from the due date stays where it was, also when the due date is not a business day.
TEST_F(ManutencaoParcela, FocoDePassagemNasDatasNaoMudaAPrevisao) {
    struct Caso {
        QDate vencimento, previsao;
    };
    const Caso casos[] = {
        {QDate(2026, 4, 10), QDate(2026, 4, 14)}, // a Friday, forecast the Tuesday after
        {QDate(2026, 4, 11), QDate(2026, 4, 15)}, // a Saturday: nothing is asked either
    };
    for (const Caso& c : casos) {
        Titulo(800, "P", 1, u"300"_s);
        Executa(u"update PARCPAGARRECEBER set DATAVENCIMENTO = '%1', DATAPREVISAO = '%2' where PK = 801"_s.arg(
            c.vencimento.toString(Qt::ISODate), c.previsao.toString(Qt::ISODate)));
        auto f = Abre(u'P', 801);
        MostraJanela(*f);
        ASSERT_TRUE(f->PParcela->isEnabled());
        Textos.clear();
        for (TCvEditDate* e : {f->DbEDDataVencimento, f->DbEDDataPrevisao, f->DbEDDataVencimento}) {
            e->setFocus();
            QApplication::processEvents();
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
        }
        EXPECT_EQ(f->DbEDDataPrevisao->AsDate(), FromQDate(c.previsao)) << c.vencimento.toString().toStdString();
        EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
        QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
        EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where PK = 801 and DATAVENCIMENTO = '%1' and "
                        "DATAPREVISAO = '%2'"_s.arg(c.vencimento.toString(Qt::ISODate),
                                                   c.previsao.toString(Qt::ISODate))),
                  1)
            << c.vencimento.toString().toStdString();
        f.reset();
        Executa(u"delete from PARCPAGARRECEBER where PK = 801"_s);
        Executa(u"delete from TITULOPAGARRECEBER where PK = 800"_s);
    }
}

TEST_F(ManutencaoParcela, ParcelasOferecidasEOrigem) {
    // open, partly settled, discounted, cancelled: only the first two are offered
    Titulo(800, "R", 4, u"100"_s);
    Executa(u"update TITULOPAGARRECEBER set FK_TIPODOCUMENTO = null where PK = 800"_s);
    D().Baixa(850, 1, "R", QDate(2026, 3, 10));
    D().Paga(851, 850, 802, u"100"_s, u"40"_s, false);
    D().Ocorrencia(8803, 803, 2, QDate(2026, 3, 5));
    D().Ocorrencia(8804, 804, 8, QDate(2026, 3, 5));
    auto f = Abre(u'R', 0);
    EXPECT_FALSE(f->PParcela->isEnabled());
    EXPECT_EQ(f->Resultado(), 0.0);
    QList<int> oferecidas;
    for (int i = 0; i < f->DBLCBParcelaTitulo->count(); ++i)
        if (f->DBLCBParcelaTitulo->itemData(i).toInt() != 0) oferecidas << f->DBLCBParcelaTitulo->itemData(i).toInt();
    EXPECT_EQ(oferecidas, (QList<int>{801, 802}));
    // receivables show the charge type and the document number, not the collection bank
    EXPECT_FALSE(f->DBLCBBancoCobranca->isVisibleTo(f.get()));
    EXPECT_TRUE(f->DBECNumeroDocumento->isVisibleTo(f.get()));
    ASSERT_TRUE(f->CarregaParcela(802));
    EXPECT_FALSE(f->DBENValorAbatimento->isEnabled());
    EXPECT_EQ(f->DBECStatus->text(), u"Bx.Parcial"_s);
    Fotografa(f.get(), u"ManParcPagarReceber"_s);
    f->Cancela();
    EXPECT_FALSE(f->PParcela->isEnabled());
    EXPECT_TRUE(f->DBLCBParcelaTitulo->isEnabled());
}

// The "+" of each list opens its register on the chosen key and takes the key current at close
// (0 keeps the choice); the account shows its agency and bank. After "C&ancela" and "&Confirma" the
// header's lists are open again and the document type has the focus.
TEST_F(ManutencaoParcela, MaisDasListasEReinicio) {
    Executa(u"insert into CONFIGURACAOFINANCEIRO (PK, FK_EMPRESA, USATIPODOCUMENTO) values (901, 1, 'S')"_s);
    Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) values (9031, 998, 'BANCO TRES')"_s);
    Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (9041, 9031, '0123', 'CENTRO')"_s);
    Executa(u"update CONTACORRENTE set FK_AGENCIAS = 9041 where PK = 2"_s);
    Titulo(950, "R", 1, u"100"_s);
    struct Caso {
        const char16_t* abertura;
        QComboBox* TManParcPagarReceber::*combo;
        int chave;    // what the register answers
        int esperada; // the choice after it
    };
    const Caso casos[] = {
        {u"AbreCadContaCorrente", &TManParcPagarReceber::DbLCBContaCorrente, 2, 2},
        {u"AbreCadContaCorrente", &TManParcPagarReceber::DbLCBContaCorrente, 0, 2},
        {u"AbreCadTipoCobranca", &TManParcPagarReceber::DBLCBTipoCobranca, 0, 0},
    };
    QVariantList recebidos;
    int resposta = 0;
    for (const char16_t* a : {u"AbreCadContaCorrente", u"AbreCadTipoCobranca", u"AbreCadTipoDocumento"})
        RegistraAbertura(QString::fromUtf16(a), [&recebidos, &resposta](QWidget*, const QVariantList& v) {
            recebidos << v.value(0);
            return QVariant(resposta);
        });
    auto f = Abre(u'R', 0);
    MostraJanela(*f);
    ASSERT_TRUE(f->DbLCBTipoDocumento->isEnabled());
    auto* maisTipo = f->findChild<QToolButton*>(u"BtnAdicionalDbLCBTipoDocumento"_s);
    ASSERT_NE(maisTipo, nullptr);
    // a new document type becomes the header's choice
    Executa(u"insert into TIPODOCUMENTO (PK, CODIGO, DESCRICAO) values (7, 7, 'BOLETO')"_s);
    resposta = 7;
    QTest::mouseClick(maisTipo, Qt::LeftButton);
    EXPECT_EQ(ChaveCombo(f->DbLCBTipoDocumento), 7);
    EXPECT_EQ(f->DBLCBParcelaTitulo->count(), 1); // no título of that type: the empty item only
    PosicionaCombo(f->DbLCBTipoDocumento, 1);
    ASSERT_TRUE(f->CarregaParcela(951));
    for (const Caso& c : casos) {
        recebidos.clear();
        resposta = c.chave;
        QComboBox* combo = f.get()->*c.combo;
        const int antes = ChaveCombo(combo);
        QTest::mouseClick(f->findChild<QToolButton*>(u"BtnAdicional"_s + combo->objectName()), Qt::LeftButton);
        EXPECT_EQ(recebidos, (QVariantList{antes})) << combo->objectName().toStdString();
        EXPECT_EQ(ChaveCombo(combo), c.esperada) << combo->objectName().toStdString() << " " << c.chave;
    }
    EXPECT_EQ(f->ECContaCorrente->text(), u"0123-CENTRO / 998-BANCO TRES"_s);
    // the loaded instalment's header may not change: the register answers, the choice stays
    resposta = 7;
    QTest::mouseClick(maisTipo, Qt::LeftButton);
    EXPECT_EQ(ChaveCombo(f->DbLCBTipoDocumento), 1);
    EXPECT_EQ(ChaveCombo(f->DBLCBParcelaTitulo), 951);

    QTest::mouseClick(f->BtnCancela, Qt::LeftButton);
    EXPECT_TRUE(f->DbLCBTipoDocumento->isEnabled());
    EXPECT_TRUE(f->DBLCBParcelaTitulo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->DbLCBTipoDocumento);

    // what was chosen before "C&ancela" is gone; chosen again and confirmed, it is saved
    ASSERT_TRUE(f->CarregaParcela(951));
    EXPECT_EQ(ChaveCombo(f->DbLCBContaCorrente), 0);
    EXPECT_FALSE(f->DbLCBTipoDocumento->isEnabled());
    resposta = 2;
    QTest::mouseClick(f->findChild<QToolButton*>(u"BtnAdicionalDbLCBContaCorrente"_s), Qt::LeftButton);
    QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
    EXPECT_EQ(Conta(u"select FK_CONTACORRENTE from PARCPAGARRECEBER where PK = 951"_s), 2);
    EXPECT_TRUE(f->DbLCBTipoDocumento->isEnabled());
    EXPECT_TRUE(f->DBLCBParcelaTitulo->isEnabled());
    EXPECT_FALSE(f->PParcela->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->DbLCBTipoDocumento);
}

// Without the right of its form (asked of the server for the session's user) an opener shows
// nothing; the history form checks its own right too.
TEST_F(ManutencaoParcela, AberturasSemDireitoNaoMostramNada) {
    Titulo(900, "P", 1, u"500"_s);
    QStringList recusas;
    DefineRespondedorForm([&recusas](QDialog& f) -> std::optional<int> {
        recusas << QString::fromLatin1(f.metaObject()->className());
        return QDialog::Rejected;
    });
    // a form shown by mistake would wait for a person: close it
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    guarda.start(300);
    EXPECT_EQ(AbreManParcPagarReceber(nullptr, u'P', 901), 0.0);
    AbreCancelaTitulos(nullptr, u'R');
    AbreAprovacaoTitulos(nullptr, u'P');
    QString status = u"inalterado"_s;
    AbreCadHistoricoParcPagarReceber(nullptr, 901, u'P', status);
    EXPECT_EQ(status, u"inalterado"_s);
    EXPECT_EQ(recusas.size(), 4);
    // the menu's openers, with the arguments the menu gives
    RegistraAberturasPayables();
    EXPECT_EQ(ExecutaAbertura(u"AbreManParcPagarReceber"_s, nullptr, {u"P"_s, 901}).toDouble(), 0.0);
    ExecutaAbertura(u"AbreCancelaTitulos"_s, nullptr, {u"P"_s});
    ExecutaAbertura(u"AbreAprovacaoTitulos"_s, nullptr, {u"R"_s});
    EXPECT_EQ(ExecutaAbertura(u"AbreCadHistoricoParcPagarReceber"_s, nullptr, {901, u"P"_s}).toString(), QString());
    EXPECT_EQ(recusas.size(), 8);
    DefineRespondedorForm(nullptr);
}

} // namespace
