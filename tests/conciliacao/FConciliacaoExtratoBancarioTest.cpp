// The statement reconciliation through ServerLumetra served in-process: the statement of March on
// account 11 (kept with a hyphen), lines reconciled on an earlier day shown marked, each message of
// the association, the association of a linked movement of another date, its cancellation with and
// without linked movements in use, a cheque line that creates nothing, the creating buttons with
// stand-ins for the forms they open, and a statement reconciled today found marked when loaded again.
#include "FixtureConciliacao.h"
#include "banking/FBaixaPagarReceberPorConciliacao.h"
#include "banking/FConciliacaoExtratoBancario.h"
#include "banking/LibAberturasBanking.h"
#include "components/CLibCores.h"
#include "components/CLibDbGrid.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class ConciliacaoExtrato : public ConciliacaoTeste {
protected:
    std::unique_ptr<TConciliacaoExtratoBancario> Carrega(const char* arquivo = "extrato_marco.ofx") {
        auto f = std::make_unique<TConciliacaoExtratoBancario>(nullptr);
        f->show();
        f->ECArquivo->setText(Extrato(arquivo));
        f->AbrirArquivo();
        return f;
    }
    static QStringList Marcas(TConciliacaoExtratoBancario& f) {
        TClientDataSet& e = *f.cdsExtrato();
        QStringList r;
        const int campo = e.FieldByName(u"CalcCONCILIADO")->Index();
        const int id = e.FieldByName(u"IDLCTOBANCO")->Index();
        for (int i = 0; i < e.RecordCount(); ++i) r << e.ValueAt(i, id).toString() + u'=' + e.ValueAt(i, campo).toString();
        return r;
    }
    // The line and the movement made current (the line first: the movement grid follows it).
    static void Posiciona(TConciliacaoExtratoBancario& f, const QString& linha, int movimento) {
        ASSERT_TRUE(f.cdsExtrato()->Locate(u"IDLCTOBANCO"_s, linha));
        if (movimento) {
            ASSERT_TRUE(f.cdsMovimentos()->Locate(u"PK"_s, movimento));
        }
    }
};

// The account kept as "12345-6" is found by the second guess; the period comes from the file; the
// lines reconciled on an earlier day (and a linked movement dated before the period) are shown.
TEST_F(ConciliacaoExtrato, CarregaMarcandoLinhasJaConciliadas) {
    MovimentoConta(901, "C", "250.00", "2026-03-11", "2026-03-12", "N", "F002");
    MovimentoConta(902, "D", "15.50", "2026-03-19", "2026-03-20", "N", "F004");
    MovimentoConta(903, "D", "40.00", "2026-02-10", nullptr, "S");
    MovimentoConta(904, "D", "41.00", "2026-04-10", "2026-04-10");
    MovimentoConta(905, "D", "42.00", "2026-03-10", "2026-03-10", "N", nullptr, 12);
    auto f = Carrega();
    EXPECT_EQ(f->TentativaConta(), 2);
    EXPECT_EQ(f->ContaSelecionada(), 11);
    EXPECT_EQ(ToQDate(f->EDDataInicial->AsDate()), QDate(2026, 3, 1));
    EXPECT_EQ(ToQDate(f->EDDataFinal->AsDate()), QDate(2026, 3, 31));
    EXPECT_TRUE(f->PDados->isEnabled());
    EXPECT_FALSE(f->PSelecao->isEnabled());
    EXPECT_EQ(Marcas(*f), (QStringList{u"F001=N"_s, u"F002=S"_s, u"F003=N"_s, u"F004=S"_s}));
    QList<int> movimentos;
    for (f->cdsMovimentos()->First(); !f->cdsMovimentos()->Eof(); f->cdsMovimentos()->Next())
        movimentos << f->cdsMovimentos()->FieldByName(u"PK")->AsInteger();
    std::sort(movimentos.begin(), movimentos.end());
    EXPECT_EQ(movimentos, (QList<int>{901, 902, 903}));
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    // the buttons of forms this build does not have stay off
    EXPECT_FALSE(f->BtnAdiantamento->isEnabled());
    EXPECT_FALSE(f->BtnRetornoBoletos->isEnabled());
    Fotografa(f.get(), u"FConciliacaoExtratoBancario"_s);
}

// The bank writes the account "98765-4" while the register keeps it "987654": the account is found
// all the same, and its movements are shown.
TEST_F(ConciliacaoExtrato, ContaComHifenSoNoExtrato) {
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '987654' where PK = 12"_s);
    MovimentoConta(990, "D", "100.00", "2026-03-10", "2026-03-10", "N", nullptr, 12);
    auto f = Carrega("extrato_conta_hifen.ofx");
    EXPECT_TRUE(Textos.isEmpty()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(f->ContaSelecionada(), 12);
    EXPECT_GT(f->TentativaConta(), 0);
    ASSERT_TRUE(f->cdsMovimentos()->Active());
    EXPECT_TRUE(f->cdsMovimentos()->Locate(u"PK"_s, 990));
}

TEST_F(ConciliacaoExtrato, ArquivoInexistenteOuRecusado) {
    auto f = std::make_unique<TConciliacaoExtratoBancario>(nullptr);
    f->show();
    f->ECArquivo->setText(Extrato("nao_existe.ofx"));
    f->AbrirArquivo();
    EXPECT_EQ(Textos, QStringList{u"Arquivo não Localizado"_s});
    EXPECT_TRUE(f->PSelecao->isEnabled());
    EXPECT_FALSE(f->PDados->isEnabled());
    // a file the reader refuses: its message, and no half statement
    Textos.clear();
    f->ECArquivo->setText(Extrato("extrato_truncado.ofx"));
    f->AbrirArquivo();
    ASSERT_GE(Textos.size(), 1);
    EXPECT_EQ(f->cdsExtrato()->RecordCount(), 0);
    EXPECT_EQ(Textos.last(), u"Conta Corrente não Informada."_s);
}

TEST_F(ConciliacaoExtrato, SelecaoIncompleta) {
    auto f = Carrega();
    struct Caso {
        bool conta, inicial, final_;
        QString mensagem;
    };
    const Caso casos[] = {{false, true, true, u"Conta Corrente não Informada."_s},
                          {true, false, true, u"Data Inicial não Informada."_s},
                          {true, true, false, u"Data Final não Informada."_s}};
    for (const Caso& c : casos) {
        f->DbLCBContaCorrente->AtribuiTexto(c.conta ? u"12345-6"_s : u""_s);
        f->EDDataInicial->SetAsDate(c.inicial ? FromQDate(QDate(2026, 3, 1)) : DataVazia);
        f->EDDataFinal->SetAsDate(c.final_ ? FromQDate(QDate(2026, 3, 31)) : DataVazia);
        Textos.clear();
        EXPECT_FALSE(f->VerificaSelecao());
        EXPECT_EQ(Textos, QStringList{c.mensagem});
    }
    f->DbLCBContaCorrente->FechaLista(false);
}

// A movement linked in February is associated with the line of 10/03: its clearing becomes the
// line's date, it stops being linked, it carries the line.
TEST_F(ConciliacaoExtrato, AssociaMovimentoVinculadoDeOutraData) {
    MovimentoConta(910, "D", "100.00", "2026-02-20", nullptr, "S");
    auto f = Carrega();
    Posiciona(*f, u"F001"_s, 910);
    f->BtnAssociar->click();
    EXPECT_EQ(Textos, QStringList{u"Deseja associar estes movimentos ?"_s});
    EXPECT_EQ(Estado(910), u"2026-03-10 N F001"_s);
    EXPECT_EQ(f->cdsExtrato()->FieldByName(u"IDLCTOBANCO")->AsString(), u"F001"_s);
    EXPECT_EQ(f->cdsExtrato()->FieldByName(u"CalcCONCILIADO")->AsString(), u"S"_s);
    ConfereSaldo();
}

// Each refusal of the association, in its order; nothing is written.
TEST_F(ConciliacaoExtrato, MensagensDaAssociacao) {
    MovimentoConta(920, "C", "250.00", "2026-03-12", "2026-03-12", "N", "F002");
    MovimentoConta(921, "D", "99.00", "2026-03-10", "2026-03-10");
    MovimentoConta(922, "D", "100.00", "2026-03-11", "2026-03-11");
    MovimentoConta(923, "C", "100.00", "2026-03-01", nullptr, "S");
    MovimentoConta(924, "C", "80.00", "2026-03-15", "2026-03-15");
    auto f = Carrega();
    struct Caso {
        const char16_t* linha;
        int movimento;
        QString mensagem;
    };
    const Caso casos[] = {
        {u"F002", 920, u"Lançamento de Conta Corrente já vinculado a outro lançamento."_s},
        {u"F001", 920, u"Lançamento de Conta Corrente já vinculado a outro lançamento."_s},
        {u"F001", 921, u"Para a conciliação os valores devem ser iguais."_s},
        {u"F001", 922, u"Para a conciliação as datas dos movimentos devem ser iguais."_s},
        {u"F001", 923, u"Para a conciliação os tipos de movimento devem que ser iguais."_s},
        // a positive cheque line has no side: it pairs with nothing
        {u"F003", 924, u"Para a conciliação os tipos de movimento devem que ser iguais."_s},
    };
    for (const Caso& c : casos) {
        Posiciona(*f, QString::fromUtf16(c.linha), c.movimento);
        Textos.clear();
        f->Associar();
        EXPECT_EQ(Textos, QStringList{c.mensagem}) << c.movimento;
    }
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where IDLCTOBANCO is not null"_s), 1);
    EXPECT_EQ(Marcas(*f), (QStringList{u"F001=N"_s, u"F002=S"_s, u"F003=N"_s, u"F004=N"_s}));
}

// Cancelling: the identifier goes; with linked movements in use the movement is linked again with
// its issue date as clearing, without them its clearing stays.
TEST_F(ConciliacaoExtrato, CancelaAssociacao) {
    struct Caso {
        const char* usaVinculado;
        QString estado;
    };
    const Caso casos[] = {{"S", u"2026-03-18 S -"_s}, {"N", u"2026-03-20 N -"_s}};
    // (a movement matched to a statement line goes only once the association is undone)
    const auto apaga = [this] {
        Executa(u"update MOVTOCONTACORRENTE set IDLCTOBANCO = null"_s);
        Executa(u"delete from MOVTOCONTACORRENTE"_s);
    };
    for (const Caso& c : casos) {
        apaga();
        MovimentoConta(930, "D", "15.50", "2026-03-18", "2026-03-20", "N", "F004");
        Liga({"USAMOVIMENTOVINCULADO"}, c.usaVinculado);
        auto f = Carrega();
        Posiciona(*f, u"F004"_s, 0);
        ASSERT_EQ(f->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 930);
        Textos.clear();
        f->BtnCancelarAssociacao->click();
        EXPECT_EQ(Textos, QStringList{u"Deseja cancelar a associação destes movimentos ?"_s});
        EXPECT_EQ(Estado(930), c.estado) << c.usaVinculado;
        EXPECT_EQ(Marcas(*f), (QStringList{u"F001=N"_s, u"F002=N"_s, u"F003=N"_s, u"F004=N"_s}));
        ConfereSaldo();
        // answered Não: nothing changes
        MovimentoConta(931, "D", "100.00", "2026-03-10", "2026-03-10", "N", "F001");
        f->AtualizaMovimentos();
        f->VerificaSelecao();
        Posiciona(*f, u"F001"_s, 931);
        Respostas = {7};
        f->CancelarAssociacao();
        EXPECT_EQ(Estado(931), u"2026-03-10 N F001"_s);
        apaga();
    }
}

// Two stations with the same statement of two equal fees loaded: the first associates the first
// fee with one movement; the second, whose lists are older, neither gives the same fee to the other
// movement of the same value nor moves the first station's movement to the second fee. Each is the
// save error, and what the first station wrote stays.
TEST_F(ConciliacaoExtrato, DuasEstacoesNaoConciliamAMesmaLinhaDuasVezes) {
    MovimentoConta(970, "D", "100.00", "2026-03-10", "2026-03-10");
    MovimentoConta(971, "D", "100.00", "2026-03-10", "2026-03-10");
    auto a = Carrega("extrato_tarifas_iguais.ofx");
    auto b = Carrega("extrato_tarifas_iguais.ofx");
    ASSERT_TRUE(a->cdsExtrato()->Locate(u"IDLCTOBANCO"_s, u"T001"_s));
    ASSERT_EQ(a->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 970);
    a->BtnAssociar->click();
    ASSERT_EQ(Estado(970), u"2026-03-10 N T001"_s);
    struct Caso {
        const char16_t* linha;
        int movimento;
    };
    // the movement first, then the line: the movement grid follows the line to the first free
    // movement of its value in the second station's list
    const Caso casos[] = {{u"T001", 971}, {u"T002", 970}};
    for (const Caso& c : casos) {
        const QString linha = QString::fromUtf16(c.linha);
        if (c.movimento == 971) {
            ASSERT_TRUE(b->cdsExtrato()->Locate(u"IDLCTOBANCO"_s, linha));
            ASSERT_TRUE(b->cdsMovimentos()->Locate(u"PK"_s, c.movimento));
        } else {
            ASSERT_TRUE(b->cdsMovimentos()->Locate(u"PK"_s, c.movimento));
            ASSERT_TRUE(b->cdsExtrato()->Locate(u"IDLCTOBANCO"_s, linha));
        }
        ASSERT_EQ(b->cdsExtrato()->FieldByName(u"IDLCTOBANCO")->AsString(), linha);
        ASSERT_EQ(b->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), c.movimento);
        Textos.clear();
        b->BtnAssociar->click();
        EXPECT_EQ(Textos, (QStringList{u"Deseja associar estes movimentos ?"_s, u"Erro ao gravar dados."_s}))
            << c.movimento;
        EXPECT_EQ(b->cdsExtrato()->FieldByName(u"CalcCONCILIADO")->AsString(), u"N"_s) << c.movimento;
    }
    EXPECT_EQ(Estado(970), u"2026-03-10 N T001"_s);
    EXPECT_EQ(Estado(971), u"2026-03-10 N -"_s);
    ConfereSaldo();
    // loaded again, the second station sees the first's work and pairs the second fee freely
    b = Carrega("extrato_tarifas_iguais.ofx");
    EXPECT_EQ(Marcas(*b), (QStringList{u"T001=S"_s, u"T002=N"_s}));
    ASSERT_TRUE(b->cdsExtrato()->Locate(u"IDLCTOBANCO"_s, u"T002"_s));
    ASSERT_EQ(b->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 971);
    Textos.clear();
    b->BtnAssociar->click();
    EXPECT_EQ(Textos, QStringList{u"Deseja associar estes movimentos ?"_s});
    EXPECT_EQ(Estado(971), u"2026-03-10 N T002"_s);
}

// A cheque line with a positive amount ("O") creates nothing, whichever button is pressed.
TEST_F(ConciliacaoExtrato, LinhaSemLadoNaoCria) {
    Substitui(u"AbreCadLancamentoContaCorrente"_s, [](const QVariantList&) { return QVariant(1); });
    Substitui(u"AbreCadTransferenciaContaCorrente"_s, [](const QVariantList&) { return QVariant(1); });
    Substitui(u"AbreBaixaPagarReceberPorConciliacao"_s, [](const QVariantList&) { return QVariant(1); });
    auto f = Carrega();
    Posiciona(*f, u"F003"_s, 0);
    for (QPushButton* b : {f->BtnCriaLancamento, f->BtnTransferencia, f->BtnBaixaTitulos}) {
        Textos.clear();
        b->click();
        EXPECT_EQ(Textos, QStringList{u"Lançamento do extrato sem tipo Débito/Crédito."_s})
            << b->objectName().toStdString();
    }
    EXPECT_TRUE(Chamadas.isEmpty());
}

// The creating buttons pass the line; the line is marked only when a movement of the refreshed list
// carries it (not because the opened form answered a key); a reconciled line creates nothing.
TEST_F(ConciliacaoExtrato, CriaPelosFormulariosDaLinha) {
    MovimentoConta(940, "C", "250.00", "2026-03-12", "2026-03-12", "N", "F002");
    int escrito = 0;
    Substitui(u"AbreCadLancamentoContaCorrente"_s, [this, &escrito](const QVariantList& a) {
        if (a.value(0).toInt() != 0) return QVariant(0);
        ++escrito;
        MovimentoConta(941, "D", "100.00", "2026-03-10", "2026-03-10", "N", "F001");
        return QVariant(941);
    });
    auto f = Carrega();
    Posiciona(*f, u"F001"_s, 0);
    f->BtnCriaLancamento->click();
    ASSERT_EQ(Argumentos.size(), 7);
    EXPECT_EQ(Argumentos[1].toString(), u"F001"_s);
    EXPECT_EQ(Argumentos[2].toInt(), 11);
    EXPECT_EQ(ToQDate(Argumentos[3].toDouble()), QDate(2026, 3, 10));
    EXPECT_EQ(Argumentos[4].toDouble(), 100.0);
    EXPECT_EQ(Argumentos[5].toString(), u"D"_s);
    EXPECT_EQ(Argumentos[6].toString(), u"PAGTO FORNECEDOR"_s);
    EXPECT_EQ(escrito, 1);
    EXPECT_EQ(Marcas(*f), (QStringList{u"F001=S"_s, u"F002=S"_s, u"F003=N"_s, u"F004=N"_s}));
    EXPECT_TRUE(f->cdsMovimentos()->Locate(u"PK"_s, 941));

    // a form that answers a key but wrote nothing of the line: the line stays open
    Substitui(u"AbreCadTransferenciaContaCorrente"_s, [](const QVariantList&) { return QVariant(77); });
    Posiciona(*f, u"F004"_s, 0);
    f->BtnTransferencia->click();
    ASSERT_EQ(Argumentos.size(), 6);
    EXPECT_EQ(Argumentos[1].toString(), u"F004"_s);
    EXPECT_EQ(Argumentos[2].toString(), u"D"_s);
    EXPECT_EQ(Argumentos[3].toInt(), 11);
    EXPECT_EQ(Marcas(*f).last(), u"F004=N"_s);

    // a reconciled line: refused before any form opens
    Chamadas.clear();
    Posiciona(*f, u"F002"_s, 0);
    Textos.clear();
    f->BtnCriaLancamento->click();
    EXPECT_EQ(Textos, QStringList{u"Lançamento já conciliado."_s});
    EXPECT_TRUE(Chamadas.isEmpty());
}

// What the settlement, the advance and the CNAB return receive; the last two only while present.
TEST_F(ConciliacaoExtrato, BaixaAdiantamentoERetorno) {
    Substitui(u"AbreBaixaPagarReceberPorConciliacao"_s, [](const QVariantList&) { return QVariant(0); });
    auto f = Carrega();
    struct Caso {
        const char16_t* linha;
        QString pagarReceber, credito;
    };
    const Caso casos[] = {{u"F001", u"P"_s, u"F"_s}, {u"F002", u"R"_s, u"C"_s}};
    Substitui(u"AbreCadCreditosEntidades"_s, [](const QVariantList&) { return QVariant(0); });
    Substitui(u"AbreRetornoCNAB"_s, [](const QVariantList&) { return QVariant(false); });
    f->NovaSelecao();
    f->ECArquivo->setText(Extrato("extrato_marco.ofx"));
    f->AbrirArquivo();
    EXPECT_TRUE(f->BtnAdiantamento->isEnabled());
    EXPECT_TRUE(f->BtnRetornoBoletos->isEnabled());
    for (const Caso& c : casos) {
        Posiciona(*f, QString::fromUtf16(c.linha), 0);
        f->BtnBaixaTitulos->click();
        ASSERT_EQ(Argumentos.size(), 5);
        EXPECT_EQ(Argumentos[0].toString(), QString::fromUtf16(c.linha));
        EXPECT_EQ(Argumentos[1].toString(), c.pagarReceber);
        EXPECT_EQ(Argumentos[4].toInt(), 11);
        f->BtnAdiantamento->click();
        ASSERT_EQ(Argumentos.size(), 8);
        EXPECT_EQ(Argumentos[0].toString(), c.credito);
        EXPECT_EQ(Argumentos[1].toInt(), 0);
        EXPECT_EQ(Argumentos[2].toString(), QString::fromUtf16(c.linha));
        f->BtnRetornoBoletos->click();
        EXPECT_EQ(Argumentos, (QVariantList{QString::fromUtf16(c.linha), 11}));
    }
    EXPECT_EQ(Chamadas.size(), 6);
}

// "Ir Lançamento" on an empty movement list opens the movement form with key 0.
TEST_F(ConciliacaoExtrato, IrLancamentoSemMovimentos) {
    Substitui(u"AbreCadLancamentoContaCorrente"_s, [](const QVariantList&) { return QVariant(0); });
    auto f = Carrega();
    ASSERT_TRUE(f->cdsMovimentos()->IsEmpty());
    f->BtnIrLancamento->click();
    EXPECT_EQ(Argumentos, QVariantList{0});
}

// Esc: back to the selection with the statement dropped; again, the form closes.
TEST_F(ConciliacaoExtrato, EscVoltaASelecao) {
    auto f = Carrega();
    f->reject();
    EXPECT_TRUE(f->PSelecao->isEnabled());
    EXPECT_FALSE(f->PDados->isEnabled());
    EXPECT_FALSE(f->cdsMovimentos()->Active());
    EXPECT_EQ(f->cdsExtrato()->RecordCount(), 0);
    f->reject();
    EXPECT_FALSE(f->isVisible());
}

// A statement reconciled today is found marked when it is loaded again (every line that has a
// side; the cheque line can never be).
TEST_F(ConciliacaoExtrato, ExtratoConciliadoHojeVoltaMarcado) {
    MovimentoConta(950, "D", "100.00", "2026-03-10", "2026-03-10");
    MovimentoConta(951, "D", "15.50", "2026-03-02", nullptr, "S");
    Substitui(u"AbreCadLancamentoContaCorrente"_s, [this](const QVariantList& a) {
        MovimentoConta(952, "C", "250.00", "2026-03-12", "2026-03-12", "N", qPrintable(a.value(1).toString()));
        return QVariant(952);
    });
    {
        auto f = Carrega();
        Posiciona(*f, u"F001"_s, 950);
        f->Associar();
        Posiciona(*f, u"F004"_s, 951);
        f->Associar();
        Posiciona(*f, u"F002"_s, 0);
        f->CriaLancamento();
        EXPECT_EQ(Marcas(*f), (QStringList{u"F001=S"_s, u"F002=S"_s, u"F003=N"_s, u"F004=S"_s}));
    }
    auto f = Carrega();
    EXPECT_EQ(Marcas(*f), (QStringList{u"F001=S"_s, u"F002=S"_s, u"F003=N"_s, u"F004=S"_s}));
    EXPECT_EQ(Estado(951), u"2026-03-20 N F004"_s);
    ConfereSaldo();
}

// Identifiers of 255 characters that differ only in their last ones stay two lines: the line a
// movement carries in full is the one marked, the other is associated on its own and its whole
// identifier is stored, so both are found again when the statement is loaded anew.
TEST_F(ConciliacaoExtrato, IdentificadoresLongosSaoDuasLinhas) {
    const QString prefixo = u"20260310PIX"_s + QString(240, u'E');
    const QString ana = prefixo + u"0001"_s, bia = prefixo + u"0002"_s;
    MovimentoConta(960, "C", "75.00", "2026-03-10", "2026-03-10", "N", qPrintable(ana));
    MovimentoConta(961, "C", "75.00", "2026-03-10", "2026-03-10");
    {
        auto f = Carrega("extrato_fitid_longo.ofx");
        EXPECT_EQ(Marcas(*f), (QStringList{ana + u"=S"_s, bia + u"=N"_s}));
        Posiciona(*f, bia, 961);
        f->BtnAssociar->click();
        EXPECT_EQ(Textos, QStringList{u"Deseja associar estes movimentos ?"_s});
        EXPECT_EQ(Estado(961), u"2026-03-10 N "_s + bia);
        EXPECT_EQ(Estado(960), u"2026-03-10 N "_s + ana);
    }
    auto f = Carrega("extrato_fitid_longo.ofx");
    EXPECT_EQ(Marcas(*f), (QStringList{ana + u"=S"_s, bia + u"=S"_s}));
    // each line leads to its own movement
    Posiciona(*f, bia, 0);
    EXPECT_EQ(f->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 961);
    Posiciona(*f, ana, 0);
    EXPECT_EQ(f->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 960);
    ConfereSaldo();
}

// A click on a cell of one grid lights the pair in the other grid only: the statement's click
// sets the movement grid's flag and clears its own, even when the click moved the statement to a
// line whose pair was found; the movement grid's click does the opposite.
TEST_F(ConciliacaoExtrato, CliqueDestacaOParSoNaOutraGrade) {
    MovimentoConta(970, "C", "250.00", "2026-03-12", "2026-03-12", "N", "F002");
    MovimentoConta(971, "D", "15.50", "2026-03-20", "2026-03-20", "N", "F004");
    auto f = Carrega();
    ASSERT_EQ(Marcas(*f), (QStringList{u"F001=N"_s, u"F002=S"_s, u"F003=N"_s, u"F004=S"_s}));
    const auto clica = [](TCvDbGrid* g, int linha) {
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    const QColor par = CorQt(TColor(0x0071B071));
    const auto fundo = [](TCvDbGrid* g, int linha) { return g->AparenciaCelula(linha, 1, false).Fundo; };
    // the statement's line F002 (row 1): its movement moves along and is painted, the line is not
    clica(f->DBGExtrato, 1);
    ASSERT_EQ(f->cdsExtrato()->FieldByName(u"IDLCTOBANCO")->AsString(), u"F002"_s);
    ASSERT_EQ(f->cdsMovimentos()->FieldByName(u"PK")->AsInteger(), 970);
    EXPECT_TRUE(f->DestacaMovimentos());
    EXPECT_FALSE(f->DestacaExtrato());
    const int linha970 = f->cdsMovimentos()->RecNo() - 1;
    EXPECT_EQ(fundo(f->DBGMovimentos, linha970), par);
    EXPECT_NE(fundo(f->DBGExtrato, 1), par);
    // the movement of F004: now the statement's line is painted, the movement is not
    ASSERT_TRUE(f->cdsMovimentos()->Locate(u"PK"_s, 971));
    const int linha971 = f->cdsMovimentos()->RecNo() - 1;
    clica(f->DBGMovimentos, linha971);
    ASSERT_EQ(f->cdsExtrato()->FieldByName(u"IDLCTOBANCO")->AsString(), u"F004"_s);
    EXPECT_TRUE(f->DestacaExtrato());
    EXPECT_FALSE(f->DestacaMovimentos());
    EXPECT_EQ(fundo(f->DBGExtrato, 3), par);
    EXPECT_NE(fundo(f->DBGMovimentos, linha971), par);
}

// Three deposits of 500,00 on one day and three movements of 500,00: each pair associated with the
// mouse, one after the other, without loading the statement again. Each association takes the
// movement clicked (the last one still open, not the one the statement line led to), and no row
// of either grid moves.
TEST_F(ConciliacaoExtrato, TresParesSeguidosSemRecarregar) {
    for (int pk : {981, 982, 983})
        MovimentoConta(pk, "C", "500.00", "2026-03-05", "2026-03-05");
    auto f = Carrega("extrato_depositos.ofx");
    f->resize(1366, 768);
    ASSERT_EQ(f->cdsMovimentos()->RecordCount(), 3);
    const auto clica = [](TCvDbGrid* g, int linha) {
        const QRect r = g->visualRect(g->model()->index(linha, 1));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    // what each grid shows, row by row
    const auto naTela = [](TCvDbGrid* g, TClientDataSet& ds, const char16_t* campo) {
        QStringList r;
        const int c = ds.FieldByName(campo)->Index();
        for (int i = 0; i < g->model()->rowCount(); ++i) r << ds.ValueAt(i, c).toString();
        return r;
    };
    const QStringList linhas = naTela(f->DBGExtrato, *f->cdsExtrato(), u"IDLCTOBANCO");
    const QStringList movimentos = naTela(f->DBGMovimentos, *f->cdsMovimentos(), u"PK");
    ASSERT_EQ(linhas, (QStringList{u"F201"_s, u"F202"_s, u"F203"_s}));
    for (int k = 0; k < 3; ++k) {
        clica(f->DBGExtrato, k);
        ASSERT_EQ(f->cdsExtrato()->FieldByName(u"IDLCTOBANCO")->AsString(), linhas[k]);
        // the last movement still open, as the user sees it
        int alvo = -1;
        for (int i = 0; i < 3; ++i)
            if (Estado(movimentos[i].toInt()).endsWith(u" -"_s)) alvo = i;
        ASSERT_GE(alvo, 0);
        clica(f->DBGMovimentos, alvo);
        Textos.clear();
        QTest::mouseClick(f->BtnAssociar, Qt::LeftButton);
        EXPECT_EQ(Textos, QStringList{u"Deseja associar estes movimentos ?"_s}) << k;
        EXPECT_EQ(Estado(movimentos[alvo].toInt()), u"2026-03-05 N "_s + linhas[k]) << k;
        EXPECT_EQ(f->cdsExtrato()->FieldByName(u"CalcCONCILIADO")->AsString(), u"S"_s) << k;
        // nothing moved, and the pair stays selected
        EXPECT_EQ(naTela(f->DBGExtrato, *f->cdsExtrato(), u"IDLCTOBANCO"), linhas) << k;
        EXPECT_EQ(naTela(f->DBGMovimentos, *f->cdsMovimentos(), u"PK"), movimentos) << k;
        EXPECT_EQ(f->DBGMovimentos->currentIndex().row(), alvo) << k;
        EXPECT_EQ(f->cdsMovimentos()->RecNo() - 1, alvo) << k;
    }
    EXPECT_EQ(Marcas(*f), (QStringList{u"F201=S"_s, u"F202=S"_s, u"F203=S"_s}));
    ConfereSaldo();
}

// The opener asks the right of its form; the menu's name is registered.
TEST_F(ConciliacaoExtrato, AberturaRegistradaComDireito) {
    RegistraAberturasBanking();
    EXPECT_TRUE(AberturaRegistrada(u"AbreConciliacaoExtratoBancario"_s));
    EXPECT_EQ(FormDaAbertura(u"AbreConciliacaoExtratoBancario"_s), u"ConciliacaoExtratoBancario"_s);
    EXPECT_EQ(FormDaAbertura(u"AbreCadConciliacaoBancaria"_s), u"CadConciliacaoBancaria"_s);
    EXPECT_EQ(FormDaAbertura(u"AbreBaixaPagarReceberPorConciliacao"_s), u"BaixaPagarReceberPorConciliacao"_s);
    Direitos = TDireitosToolBar{false, false, false, false, false};
    // the refusal is the only window: it is closed, and no form of ours was shown
    bool mostrou = false;
    const auto fechaRecusa = [&mostrou] {
        QTimer::singleShot(0, [&mostrou] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((qobject_cast<TConciliacaoExtratoBancario*>(w) || qobject_cast<TBaixaPagarReceberPorConciliacao*>(w)) &&
                    w->isVisible()) {
                    mostrou = true;
                    w->close();
                }
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
    };
    fechaRecusa();
    ExecutaAbertura(u"AbreConciliacaoExtratoBancario"_s, nullptr);
    fechaRecusa();
    EXPECT_EQ(ExecutaAbertura(u"AbreBaixaPagarReceberPorConciliacao"_s, nullptr,
                              {u"F001"_s, u"P"_s, 0.0, 100.0, 11})
                  .toInt(),
              0);
    EXPECT_FALSE(mostrou);
    LimpaAberturas();
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

} // namespace
