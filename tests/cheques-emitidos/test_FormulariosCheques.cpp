// The forms of issued cheques through ServerLumetra served in-process on the company scenario:
// the cheque issue for payables, the single cheque, the register and the copies, each printing
// to a text file through the print engine.
#include "FixtureEmpresas.h"
#include "SaidaTextoTeste.h"
#include "banking/AgrupamentoCheques.h"
#include "banking/FCadCheques.h"
#include "banking/FEmissaoChequeAvulsos.h"
#include "banking/FEmissaoCheques.h"
#include "banking/FSelEmissaoCopiasCheque.h"
#include "banking/LibAberturasBanking.h"
#include "components/CLibAcessoDadosToolBar.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibRadioGroup.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/Field.h"
#include "payables/FJurosDescontoCheque.h"
#include "payables/LibAberturasPayables.h"
#include "components/CLibCheckBox.h"
#include "components/CLibDbGrid.h"
#include "components/CLibCustomDbEditNum.h"
#include "tests/support/AplicacaoTeste.h"

#include "components/CLibCustomDbEditDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs the cheque forms end to end against the company database: a case fills a form from code or
// with simulated keys, lets it print to a text file, then reads back with SQL what was saved. The
// fixture seeds banks, accounts and suppliers, adds payable instalments on request and opens the
// issue form ready to use. The selection of instalments and the payee prompt are static hooks of
// TEmissaoCheques, which cases replace to answer without a dialog and TearDown puts back. Messages
// shown gather in Textos and answers are queued in Respostas, so Textos is cleared before a step
// whose own messages matter.
class FormulariosCheques : public EmpresasTeste {
protected:
    // The base set-up comes first because the rows below refer to companies 1 and 3, which are not
    // created here. Parents go in before children: model, bank, branch, account.
    void SetUp() override {
        EmpresasTeste::SetUp();
        // the registers of the cases: bank 901 with model 1 (continuous form), accounts 11 (last
        // cheque 100) and 12 of company 1, 13 of company 3, suppliers 100 to 102
        Executa(u"insert into CONFIGURACAOCHEQUE (PK, CODIGO, DESCRICAO, NUMEROLINHASCHEQUE, POSICAO2COLUNA, "
                "QTDELINHASAPULAR, CHEQUESANTESDEPULARLINHAS, TIPOIMPRESSAO, SALTOLINHA, LINHAVALORCHEQUE, "
                "COLUNAVALORCHEQUE, LINHAEXTENSO1, COLUNAEXTENSO1, TAMANHOEXTENSO1, LINHAEXTENSO2, COLUNAEXTENSO2, "
                "TAMANHOEXTENSO2, LINHAFAVORECIDO, COLUNAFAVORECIDO, LINHALOCALIDADEDATA, COLUNALOCALIDADE, "
                "COLUNADIA, COLUNAMES, COLUNAANO, COMPACTADO, ANO4CASAS, IMPRIMEVERSO, LINHAVERSO, COLUNAVERSO, "
                "TAMANHODESCRICAOVERSO) values (1, 1, 'FORMULARIO', 8, 0, 0, 0, 2, '6', 0, 30, 2, 2, 40, 3, 2, 50, "
                "4, 5, 5, 10, 22, 26, 37, 'N', 'S', 'N', 1, 1, 40)"_s);
        // Bank 901 carries cheque model 1. An account reaches it through its branch, which is how
        // choosing account 11 on a form comes to fill FK_CONFIGURACAOCHEQUE with 1.
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO, FK_CONFIGURACAOCHEQUE) "
                "values (901, 999, 'BANCO TESTE', 'TESTE', 1)"_s);
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO, NOMEREDUZIDO) values (902, 998, 'BANCO COBRA', 'C')"_s);
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, NOMEAGENCIA) values (901, 901, '0001', 'CENTRO')"_s);
        // The last number used is 100, so the first cheque proposed on this account is 101. Many
        // expectations below count up from there.
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE) "
                "values (11, 1, 901, '11111', 'S', 100)"_s);
        // A last number far from that of account 11 makes a change of account visible: this one
        // proposes 501.
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO, NUMEROULTIMOCHEQUE) "
                "values (12, 1, 901, '22222', 'S', 500)"_s);
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, ATIVO) "
                "values (13, 3, 901, '33333', 'S')"_s);
        const char* nomes[] = {"ACME LTDA", "BETA SA", "GAMA ME"};
        // Key and code are the same number, 100 to 102, since arg replaces both occurrences of %1.
        // The names are later expected as the payees of cheques grouped by supplier.
        for (int i = 0; i < 3; ++i)
            Executa(u"insert into ENTIDADES (PK, CODIGO, NOME, FK_EMPRESAS, CLIENTE, FORNECEDOR) "
                    "values (%1, %1, '%2', 1, 'N', 'S')"_s.arg(100 + i).arg(QString::fromLatin1(nomes[i])));
        // The city of company 1 is what the forms propose as LOCALIDADE for its accounts.
        Executa(u"update EMPRESAS set MUNICIPIO = 'CURITIBA' where PK = 1"_s);
        saida_ = std::make_unique<TSaidaTextoTeste>(dir_.filePath(u"cheques.txt"_s));
    }
    // The hooks are static and outlive the form, and a case may have left in them a lambda that
    // refers to its own dead locals. They return to the real dialogs before another case can call
    // them, and the output is released before the base is torn down.
    void TearDown() override {
        saida_.reset();
        TEmissaoCheques::SelecionaTitulos = AbreSelecaoTitulos;
        TEmissaoCheques::PedeFavorecido = AbreNomeFavorecidoCheque;
        EmpresasTeste::TearDown();
    }
    // An approved payable instalment of the supplier, open for its whole value.
    void Parcela(int pk, int fornecedor, const char* vencimento, const char* valor, int banco = 0) {
        // Title and instalment share the key pk, so one number identifies both. The value travels
        // as text straight into the SQL, which keeps cents such as 100.10 exact.
        Executa(u"insert into TITULOPAGARRECEBER (PK, FK_EMPRESAS, PAGARRECEBER, FK_ENTIDADES, DATAEMISSAO, "
                "VALORTOTAL, DESCRICAOHISTORICO) values (%1, 1, 'P', %2, '2026-03-01', %3, 'COMPRA %1')"_s.arg(pk)
                    .arg(fornecedor)
                    .arg(QString::fromLatin1(valor)));
        // Instalment value, total and open value start equal, so an untouched instalment can later
        // be recognised by VALOREMABERTOPARCELA = VALORPARCELA. A banco of 0 is written as null,
        // not as a bank with key 0. The document is NF plus the key, for example NF201.
        Executa(u"insert into PARCPAGARRECEBER (PK, FK_TITULOPAGARRECEBER, NUMERODAPARCELA, DOCUMENTOPARCELA, "
                "DATAVENCIMENTO, VALORPARCELA, VALORTOTAL, VALOREMABERTOPARCELA, APROVADO, FK_BANCOS) values "
                "(%1, %1, 1, 'NF%1', '%2', %3, %3, %3, 'S', %4)"_s.arg(pk)
                    .arg(QString::fromLatin1(vencimento), QString::fromLatin1(valor))
                    .arg(banco ? QString::number(banco) : u"null"_s));
    }
    // Five instalments of three suppliers.
    void CincoParcelas() {
        // The values add up to 1051.05. Suppliers 100 and 101 have two instalments each and 102
        // has one, while 201 and 204 share a due date across suppliers, so grouping by supplier
        // gives three cheques and grouping by due date gives four.
        Parcela(201, 100, "2026-03-10", "100.10");
        Parcela(202, 101, "2026-03-12", "200.20");
        Parcela(203, 100, "2026-03-15", "300.30");
        Parcela(204, 102, "2026-03-10", "400.40");
        Parcela(205, 101, "2026-03-20", "50.05");
    }
    // The issue form on account 11 with the grouping given; the selection marks every instalment.
    std::unique_ptr<TEmissaoCheques> Emissao(int agrupamento) {
        auto f = std::make_unique<TEmissaoCheques>(nullptr);
        f->show();
        // Setting the key or the radio index is followed by an explicit call to the form's
        // reaction. ContaEscolhida brings the next number, model and city of the account, and
        // AgrupamentoAlterado adjusts the payee options to the grouping.
        f->DbLCBContaCorrente->AtribuiChave(11);
        f->ContaEscolhida();
        f->RgAgrupamento->SetItemIndex(agrupamento);
        f->AgrupamentoAlterado();
        // Takes the place of the modal selection. The result tells the form whether to go on: true
        // with at least one marked row, false to stop without issuing. A case may put another hook
        // here after this call, because the form looks it up only when the selection is opened.
        TEmissaoCheques::SelecionaTitulos = [](QWidget*, TClientDataSet& t) {
            TSelecaoTitulos s(nullptr, &t);
            s.MarcaTodos(true);
            return s.Quantidade() > 0;
        };
        return f;
    }
    // Declared before saida_ so that it is destroyed after it: the directory must outlast the
    // object writing a file inside it.
    QTemporaryDir dir_;
    std::unique_ptr<TSaidaTextoTeste> saida_;
};

TEST(AgrupamentoCheques, GruposPorChave) {
    const auto d = [](int dia) { return FromQDate(QDate(2026, 3, dia)); };
    // Each entry is supplier, collection bank and due date, with 0 for no bank. The three keys are
    // spread differently over the five entries, so each grouping below gives its own result.
    const std::vector<TParcelaAgrupada> p = {{100, 0, d(10)}, {101, 7, d(12)}, {100, 7, d(15)}, {102, 0, d(10)},
                                             {101, 0, d(20)}};
    using G = std::vector<std::vector<int>>;
    // The inner vectors hold positions in p, not keys. Groups come in the order in which their key
    // first appears and positions stay ascending within a group; this order decides which cheque
    // gets which number.
    EXPECT_EQ(AgrupaParcelasCheques(p, TAgrupamentoCheques::ChequeACheque), (G{{0}, {1}, {2}, {3}, {4}}));
    EXPECT_EQ(AgrupaParcelasCheques(p, TAgrupamentoCheques::UnicoCheque), (G{{0, 1, 2, 3, 4}}));
    EXPECT_EQ(AgrupaParcelasCheques(p, TAgrupamentoCheques::Fornecedor), (G{{0, 2}, {1, 4}, {3}}));
    // Entries 0, 3 and 4 have no bank and still form one group together: 0 counts as a key like
    // the others.
    EXPECT_EQ(AgrupaParcelasCheques(p, TAgrupamentoCheques::BancoCobranca), (G{{0, 3, 4}, {1, 2}}));
    EXPECT_EQ(AgrupaParcelasCheques(p, TAgrupamentoCheques::Vencimento), (G{{0, 3}, {1}, {2}, {4}}));
    // With no instalments even the single-cheque grouping gives no group, rather than one empty
    // group that would become a cheque of zero.
    EXPECT_TRUE(AgrupaParcelasCheques({}, TAgrupamentoCheques::UnicoCheque).empty());
    // The number is padded to six digits in both texts, 101 becoming 000101 and 7 becoming 000007.
    EXPECT_EQ(DocumentoBaixaCheque(101), u"CHEQUE 000101"_s);
    EXPECT_EQ(HistoricoBaixaCheque(7), u"PGTO COM CHEQUE:000007"_s);
}

// Five instalments of three suppliers by supplier: three consecutive cheques, each with its
// settlement and debit movement, the open values paid off exactly and the account's last number.
TEST_F(FormulariosCheques, EmissaoPorFornecedor) {
    CincoParcelas();
    // The radio index selects the grouping: 0 one cheque per instalment, 1 a single cheque, 2 by
    // supplier, 3 by collection bank, 4 by due date.
    auto f = Emissao(2);
    EXPECT_EQ(f->cdsPanel()->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 101);
    EXPECT_EQ(f->cdsPanel()->FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger(), 1);
    EXPECT_EQ(f->cdsPanel()->FieldByName(u"LOCALIDADE")->AsString(), u"CURITIBA"_s);
    Fotografa(f.get(), u"FEmissaoCheques"_s);
    // One click runs the whole chain: list, selection, printing, the question whether printing
    // succeeded, and saving. No answer is queued here, and the question is then taken as
    // confirmed.
    f->SelecionaTitulosClick();
    // Saving depends on this question, so the case stops here if it never came, showing the
    // messages that did.
    ASSERT_TRUE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s)) << Textos.join(u" | "_s).toStdString();
    // cheques 101 ACME (100.10 + 300.30), 102 BETA (200.20 + 50.05), 103 GAMA (400.40)
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE where FK_CONTACORRENTE = 11"_s), 3);
    struct Caso {
        int numero;
        const char* favorecido;
        const char* valor;
    };
    // Cheques 101 and 103 have the same value, 400.40, by coincidence of the sums. The payee is
    // therefore compared as well, or swapped groups would go unnoticed.
    const Caso casos[] = {{101, "ACME LTDA", "400.40"}, {102, "BETA SA", "250.25"}, {103, "GAMA ME", "400.40"}};
    for (const Caso& c : casos) {
        const QString onde = u"from COPIACHEQUE C where C.FK_CONTACORRENTE = 11 and C.NUMEROCHEQUE = %1"_s.arg(c.numero);
        EXPECT_EQ(Valor(u"select C.FAVORECIDO "_s + onde).toString(), QString::fromLatin1(c.favorecido));
        EXPECT_EQ(Valor(u"select cast(C.VALOR as varchar(20)) "_s + onde).toString(), QString::fromLatin1(c.valor));
        // the cheque = Σ its payments = its settlement = its debit movement
        EXPECT_EQ(Conta(u"select count(*) "_s + onde +
                        u" and C.VALOR = (select sum(PB.VALORBAIXA) from PARCELASPAGASBAIXA PB where "
                        "PB.FK_BAIXAPAGARRECEBER = C.FK_BAIXAPAGARRECEBER) and C.VALOR = (select B.VALORPAGOBAIXA "
                        "from BAIXAPAGARRECEBER B where B.PK = C.FK_BAIXAPAGARRECEBER and B.PAGARRECEBER = 'P' and "
                        "B.SUPRIMEINSERTMVTOBANCO = 'S' and B.FK_TIPOPAGAMENTORECEBIMENTO = 2 and B.DOCUMENTOBAIXA = "
                        "'CHEQUE 000%1' and B.DESCRICAOHISTORICO = 'PGTO COM CHEQUE:000%1') and C.VALOR = (select "
                        "M.VALOR from MOVTOCONTACORRENTE M where M.FK_COPIACHEQUE = C.PK and M.DEBITOCREDITO = 'D')"_s
                            .arg(c.numero)),
                  1)
            << c.numero;
    }
    // One settlement per cheque, but one paid row per instalment.
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 3);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 5);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where VALOREMABERTOPARCELA <> 0"_s), 0);
    // Conta returns the integer of a single-value query, so it serves to read a column as well as
    // to count. Three cheques after 100 leave 103.
    EXPECT_EQ(Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 103);
    // the next free number, and the three faces in the file
    EXPECT_EQ(f->cdsPanel()->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 104);
    const QByteArray impresso = saida_->Gerado();
    // The printed amount uses the decimal comma and is closed in by # marks. As 400,40 appears on
    // two cheques, the payee GAMA ME is looked for too, to show that the third was printed.
    EXPECT_TRUE(impresso.contains("# R$ 400,40 #")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("# R$ 250,25 #"));
    EXPECT_TRUE(impresso.contains("GAMA ME"));
}

// "Não" to the question leaves the database untouched.
TEST_F(FormulariosCheques, NaoDesfazTudo) {
    CincoParcelas();
    auto f = Emissao(0);
    // 7 is the answer No and 6, used further down, is Yes.
    Respostas = {7};
    f->SelecionaTitulosClick();
    // Without this check the zero counts below would also hold if the issue had stopped earlier
    // for some other reason. It shows that printing was reached and that the answer alone
    // prevented the saving.
    ASSERT_TRUE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s));
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where VALOREMABERTOPARCELA = VALORPARCELA"_s), 5);
    // The number is not consumed either: the account stays at 100 and 101 is still free.
    EXPECT_EQ(Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 100);
}

// By due date with the due dates kept: each cheque on its group's due date; the payee typed.
TEST_F(FormulariosCheques, VencimentoMantido) {
    CincoParcelas();
    auto f = Emissao(4);
    // A due date can bring several suppliers together, so neither the supplier nor the bank can
    // name the payee, and AgrupamentoAlterado has moved the choice to index 3, the typed payee.
    EXPECT_EQ(f->RgFavorecido->ItemIndex(), 3);
    // With the due dates kept, each cheque takes its date from its group, so the single issue date
    // of the panel no longer applies and its field is disabled.
    f->ChkMantemVencimento->setChecked(true);
    EXPECT_FALSE(f->DbEDDataEmissao->isEnabled());
    QList<int> pedidos;
    // Stands in for the payee prompt. It records the number it was asked for and returns a name
    // containing that number, so each saved cheque can be traced to its own prompt.
    TEmissaoCheques::PedeFavorecido = [&](QWidget*, int numero, QString& favorecido) {
        pedidos << numero;
        favorecido = u"PAGAR %1"_s.arg(numero);
        return true;
    };
    f->SelecionaTitulosClick();
    // One prompt per cheque, in number order. There are four and not five because instalments 201
    // and 204, both due on 10 March, share cheque 101.
    EXPECT_EQ(pedidos, (QList<int>{101, 102, 103, 104}));
    struct Caso {
        int numero;
        const char* data;
        const char* valor;
    };
    // Cheque 101 joins 100.10 and 400.40 into 500.50; the other three carry one instalment each.
    const Caso casos[] = {{101, "2026-03-10", "500.50"}, {102, "2026-03-12", "200.20"},
                          {103, "2026-03-15", "300.30"}, {104, "2026-03-20", "50.05"}};
    for (const Caso& c : casos) {
        const QString onde = u"from COPIACHEQUE C where C.NUMEROCHEQUE = %1"_s.arg(c.numero);
        EXPECT_EQ(Valor(u"select cast(C.DATAEMISSAO as varchar(10)) "_s + onde).toString(), QString::fromLatin1(c.data));
        EXPECT_EQ(Valor(u"select cast(C.VALOR as varchar(20)) "_s + onde).toString(), QString::fromLatin1(c.valor));
        EXPECT_EQ(Valor(u"select C.FAVORECIDO "_s + onde).toString(), u"PAGAR %1"_s.arg(c.numero));
        // The settlement must carry the same date as its cheque, otherwise the instalments would
        // be paid on a day other than that of the debit.
        EXPECT_EQ(Valor(u"select cast(B.DATABAIXA as varchar(10)) from BAIXAPAGARRECEBER B join COPIACHEQUE C on "
                        "C.FK_BAIXAPAGARRECEBER = B.PK where C.NUMEROCHEQUE = %1"_s.arg(c.numero))
                      .toString(),
                  QString::fromLatin1(c.data));
    }
    // unchecking empties the issue date for the user to fill
    f->ChkMantemVencimento->setChecked(false);
    EXPECT_TRUE(f->DbEDDataEmissao->isEnabled());
    EXPECT_TRUE(f->cdsPanel()->FieldByName(u"DATAEMISSAO")->IsNull());
}

// A cheque printer whose port cannot be opened: reported at once by its device, nothing saved.
TEST_F(FormulariosCheques, PortaIndisponivelNadaGrava) {
    CincoParcelas();
    // Type 3 sends the cheques to the cheque printer configured in the ini file, in place of the
    // type 2 of the set-up.
    Executa(u"update CONFIGURACAOCHEQUE set TIPOIMPRESSAO = 3 where PK = 1"_s);
    // Ambiente is shared by the cases, so the current ini name is kept for restoring and the
    // settings below go to a file of this case's own.
    const QString ini = Ambiente->ArquivoIni;
    Ambiente->ArquivoIni = u"teste_cheques_porta.ini"_s;
    // The directory semporta is never created, so opening the device fails on whatever machine the
    // test runs.
    const QString dispositivo = dir_.filePath(u"semporta/ttyCheque"_s);
    {
        // The inner block closes the file when f goes out of scope, so its content is on disk
        // before the form reads the printer settings.
        QFile f(CaminhoArquivoIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Financeiro]\r\nPortaComImpressoraCheque=1\r\nDispositivoCom1=" + dispositivo.toLocal8Bit() + "\r\n");
    }
    auto f = Emissao(2);
    f->SelecionaTitulosClick();
    // The file is removed while ArquivoIni still names it; once the name is restored,
    // CaminhoArquivoIni leads to the usual ini file instead.
    QFile::remove(CaminhoArquivoIni());
    Ambiente->ArquivoIni = ini;
    // The message has to contain the device path, so that the user learns which port failed. The
    // remaining wording is left open.
    EXPECT_TRUE(std::any_of(Textos.begin(), Textos.end(), [&](const QString& t) { return t.contains(dispositivo); }))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s));
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
}

// Account 11 concluded to 31/03/2026: a cheque dated 20/03 is neither printed nor saved, by the
// issue for payables (its own check, before printing) nor by the single issue (the database's, when
// it saves before printing); the dates are named. Dated 01/04 the single cheque goes.
TEST_F(FormulariosCheques, PeriodoConcluidoNaoEmiteCheque) {
    CincoParcelas();
    Executa(u"update CONTACORRENTE set CONCILIACAOCONCLUIDA = '2026-03-31' where PK = 11"_s);
    auto f = Emissao(2);
    // The option is turned off before the date is set because unchecking empties the issue date.
    // With it on, the due dates of the instalments would be used instead of 20 March.
    f->ChkMantemVencimento->setChecked(false);
    f->cdsPanel()->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    Textos.clear();
    f->SelecionaTitulosClick();
    // The message names the first cheque that would be issued, 101. The check covers the date
    // before anything reaches the printer, as the empty output below confirms.
    EXPECT_TRUE(Textos.contains(u"Data inferior a conclusão da conciliação da Conta Corrente. A conta 11111 está "
                                "conciliada até 31/03/2026 e o cheque 101 tem data de emissão 20/03/2026."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s));
    EXPECT_TRUE(saida_->Gerado().isEmpty()) << saida_->Gerado().toStdString();
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from PARCPAGARRECEBER where VALOREMABERTOPARCELA = VALORPARCELA"_s), 5);
    EXPECT_EQ(Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 100);

    auto a = std::make_unique<TEmissaoChequeAvulsos>(nullptr);
    a->show();
    a->DbLCBContaCorrente->AtribuiChave(11);
    a->ContaEscolhida();
    TClientDataSet* p = a->cdsPanel();
    // FromString gives an optional value, and the dereference relies on the literal being a valid
    // amount.
    p->FieldByName(u"VALOR")->SetAsCurrency(*Currency::FromString(u"250.00"_s));
    p->FieldByName(u"FAVORECIDO")->SetAsString(u"JOAO"_s);
    p->FieldByName(u"OBSERVACAO")->SetAsString(u"ALUGUEL"_s);
    p->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 3, 20)));
    Textos.clear();
    EXPECT_FALSE(a->Imprime());
    // This text speaks of the entry and gives no cheque number, because it comes from the saving
    // and not from a check of the form. It is searched for within the joined messages, so extra
    // text around it does not matter.
    EXPECT_TRUE(Textos.join(u" | "_s).contains(u"Data inferior a conclusão da conciliação da Conta Corrente. A conta "
                                               "11111 está conciliada até 31/03/2026 e o lançamento tem data de "
                                               "emissão 20/03/2026"_s))
        << Textos.join(u" | "_s).toStdString();
    // The single issue saves first and prints afterwards, so a refused save leaves no paper
    // behind.
    EXPECT_TRUE(saida_->Gerado().isEmpty());
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    // The refused attempt leaves the panel filled, so changing the date is enough to try again. 1
    // April is the first day after the concluded period and marks its boundary.
    p->FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 4, 1)));
    ASSERT_TRUE(a->Imprime()) << Textos.join(u" | "_s).toStdString();
    // The refused attempts left no movement, so this query finds one row only, that of the
    // accepted cheque.
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) || ' ' || cast(DATAEMISSAO as varchar(10)) from "
                    "MOVTOCONTACORRENTE where FK_COPIACHEQUE is not null"_s)
                  .toString(),
              u"250.00 2026-04-01"_s);
}

// The grouping restricts the payee options.
TEST_F(FormulariosCheques, FavorecidoPorAgrupamento) {
    auto f = std::make_unique<TEmissaoCheques>(nullptr);
    struct Caso {
        int agrupamento, antes, depois;
        bool fornecedor, cobranca;
    };
    // A payee option that the new grouping still allows is kept; otherwise the form falls back to
    // another. Grouping 4 with option 1 selected disables button 1 and ends on 3, while grouping 3
    // with option 2 stays on 2.
    const Caso casos[] = {{0, 1, 0, true, false}, {1, 0, 3, false, false}, {2, 1, 0, true, false},
                          {3, 0, 1, false, true}, {4, 1, 3, false, false}, {3, 2, 2, false, true}};
    for (const Caso& c : casos) {
        // The earlier option is set before the grouping, so that AgrupamentoAlterado finds a
        // selection to keep or to correct.
        f->RgFavorecido->SetItemIndex(c.antes);
        f->RgAgrupamento->SetItemIndex(c.agrupamento);
        f->AgrupamentoAlterado();
        EXPECT_EQ(f->RgFavorecido->ItemIndex(), c.depois) << c.agrupamento;
        EXPECT_EQ(f->RgFavorecido->PegaBotao(0)->isEnabled(), c.fornecedor) << c.agrupamento;
        EXPECT_EQ(f->RgFavorecido->PegaBotao(1)->isEnabled(), c.cobranca) << c.agrupamento;
    }
}

// Marking pays the open amount in full; unmarking and marking again restores it.
TEST_F(FormulariosCheques, SelecaoMarcaEDesmarca) {
    CincoParcelas();
    auto f = Emissao(0);
    TClientDataSet* t = f->cdsTitulos();
    // The expectations inside this hook run during the click further down, on the very dataset the
    // form will issue from.
    TEmissaoCheques::SelecionaTitulos = [&](QWidget*, TClientDataSet& ds) {
        TSelecaoTitulos s(nullptr, &ds);
        ds.First();
        s.AlternaAtual();
        EXPECT_EQ(ds.FieldByName(u"CalcBaixaTotal")->AsString(), u"S"_s);
        EXPECT_EQ(ds.FieldByName(u"CalcValorPagoParcela")->AsCurrency(), *Currency::FromString(u"100.10"));
        // A partial payment of 50 out of 100.10 is written directly, with the total flag off. The
        // row is still marked, so the next toggle unmarks it and leaves N; the one after marks it
        // again and starts from S and 100.10.
        ds.Edit();
        ds.FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(Currency(50));
        ds.FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
        ds.Post();
        s.AlternaAtual();
        EXPECT_EQ(ds.FieldByName(u"CalcBaixaTotal")->AsString(), u"N"_s);
        s.AlternaAtual();
        EXPECT_EQ(ds.FieldByName(u"CalcBaixaTotal")->AsString(), u"S"_s);
        EXPECT_EQ(ds.FieldByName(u"CalcValorPagoParcela")->AsCurrency(), *Currency::FromString(u"100.10"));
        EXPECT_EQ(s.Quantidade(), 1);
        EXPECT_EQ(s.LblValor->text(), u"100,10"_s);
        Fotografa(&s, u"FSelecaoTitulos"_s);
        // Unmarking every row makes the hook return false, so the click ends without issuing
        // although a row was marked shortly before.
        s.MarcaTodos(false);
        return s.Quantidade() > 0;
    };
    f->SelecionaTitulosClick();
    // Giving up the selection leaves the list open in the form.
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
}

// The charges given for an instalment reach its paid row: the abatement too (the settlement would
// lose it otherwise), and a partial payment leaves the rest open.
TEST_F(FormulariosCheques, EncargosEAbatimentoNaBaixa) {
    Parcela(301, 100, "2026-03-10", "1000.00");
    Parcela(302, 101, "2026-03-10", "300.00");
    auto f = Emissao(0);
    // stand-in for the charges dialog of the settlements: abatement 15.50 and interest 2.25 on
    // the first, a partial payment of 100 on the second
    RegistraAbertura(u"AbreJurosDescontoCheque"_s, [](QWidget*, const QVariantList& a) {
        // The dataset arrives as a void pointer in the first argument, so the cast must name
        // exactly the type that was put in.
        auto* t = static_cast<TClientDataSet*>(a[0].value<void*>());
        t->Edit();
        if (t->FieldByName(u"PK")->AsInteger() == 301) {
            t->FieldByName(u"CalcValorAbatimentos")->SetAsCurrency(*Currency::FromString(u"15.50"));
            t->FieldByName(u"CalcValorJuros")->SetAsCurrency(*Currency::FromString(u"2.25"));
            // 1000.00 less 15.50 of abatement plus 2.25 of interest gives 986.75. VALORTOTAL is
            // what the cheque pays, while CalcValorPagoParcela is the part of the instalment it
            // settles, here the full 1000.
            t->FieldByName(u"VALORTOTAL")->SetAsCurrency(*Currency::FromString(u"986.75"));
            t->FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(*Currency::FromString(u"1000"));
        } else {
            t->FieldByName(u"VALORTOTAL")->SetAsCurrency(Currency(100));
            t->FieldByName(u"CalcValorPagoParcela")->SetAsCurrency(Currency(100));
            // With the total flag off only 100 of the 300 is settled, and 200 must remain open.
            t->FieldByName(u"CalcBaixaTotal")->SetAsString(u"N"_s);
        }
        t->Post();
        return QVariant(true);
    });
    TEmissaoCheques::SelecionaTitulos = [](QWidget*, TClientDataSet& t) {
        TSelecaoTitulos s(nullptr, &t);
        // Each row is marked first and given its charges afterwards. In the other order, marking
        // would start a partial payment again from the open value and lose the 100.
        for (t.First(); !t.Eof(); t.Next()) {
            s.MarcaAtual(true);
            s.JurosDesconto();
        }
        // The label is refreshed before it is read: 986.75 plus 100.00 gives 1.086,75.
        s.AtualizaTotais();
        EXPECT_EQ(s.LblValor->text(), u"1.086,75"_s);
        return s.Quantidade() > 0;
    };
    f->SelecionaTitulosClick();
    // The opener is registered by name outside the form, so it is removed to keep later cases from
    // receiving this substitute dialog.
    RemoveAbertura(u"AbreJurosDescontoCheque"_s);
    // The paid row keeps abatement and interest in columns of their own beside the net 986.75, and
    // still counts as a total settlement.
    EXPECT_EQ(Valor(u"select cast(VALORABATIMENTOS as varchar(20)) || ' ' || cast(VALORJUROS as varchar(20)) || ' ' "
                    "|| cast(VALORBAIXA as varchar(20)) || ' ' || BAIXATOTAL from PARCELASPAGASBAIXA "
                    "where FK_PARCELAPAGARRECEBER = 301"_s)
                  .toString(),
              u"15.50 2.25 986.75 S"_s);
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) from COPIACHEQUE where NUMEROCHEQUE = 101"_s).toString(),
              u"986.75"_s);
    EXPECT_EQ(Valor(u"select cast(VALOR as varchar(20)) from COPIACHEQUE where NUMEROCHEQUE = 102"_s).toString(),
              u"100.00"_s);
    EXPECT_EQ(Valor(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 302"_s)
                  .toString(),
              u"200.00"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where PK is null"_s), 0);
}

// Through the selection as a person uses it: a partial payment of 100,00 of 300,00 given in the
// charges dialog, then the row unmarked and marked again with the space key. Marking starts the
// row again from its open value, so the cheque pays the 300,00 the settlement settles, not the
// 100,00 of before with the instalment settled in full.
TEST_F(FormulariosCheques, ParcialDesmarcadaEMarcadaPagaOQueBaixa) {
    Parcela(301, 100, "2026-03-10", "300.00");
    auto f = Emissao(0);
    // Registers the real openers, so that the selection reaches the actual charges dialog by name.
    RegistraAberturasPayables();
    QStringList passos;
    TEmissaoCheques::SelecionaTitulos = AbreSelecaoTitulos;
    // The click on the button blocks while the modal selection is open. The timer is therefore set
    // beforehand and fires inside the dialog's own event loop, where it plays the user.
    QTimer::singleShot(0, [&] {
        // If the expected window is not the active one, the steps are skipped, passos stays empty
        // and the comparison at the end fails.
        auto* s = qobject_cast<TSelecaoTitulos*>(QApplication::activeModalWidget());
        if (!s) return;
        MostraJanela(*s);
        TClientDataSet& t = *f->cdsTitulos();
        // Takes one line of state: mark, total flag, part paid, total to pay and the total label.
        // The first four are read from the form's dataset, which is the one the dialog edits.
        const auto estado = [&] {
            return t.FieldByName(u"CalcMarcado")->AsString() + u' ' + t.FieldByName(u"CalcBaixaTotal")->AsString() +
                   u' ' + t.FieldByName(u"CalcValorPagoParcela")->AsCurrency().ToString(u'.', 2) + u' ' +
                   t.FieldByName(u"VALORTOTAL")->AsCurrency().ToString(u'.', 2) + u' ' + s->LblValor->text();
        };
        s->GrdTitulos->setFocus();
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        passos << estado();
        // the charges dialog: no total settlement, 100,00 paid
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TJurosDescontoCheque*>(QApplication::activeModalWidget());
            if (!d) return;
            MostraJanela(*d);
            QTest::mouseClick(d->DBCBBaixaTotal, Qt::LeftButton);
            d->DbENValorPago->setFocus();
            // Selecting the content makes the typed amount replace the 300,00 already there, and
            // Tab leaves the field so that the amount is taken up before the confirmation.
            d->DbENValorPago->selectAll();
            QTest::keyClicks(d->DbENValorPago, u"100,00"_s);
            QTest::keyClick(d->DbENValorPago, Qt::Key_Tab);
            QTest::mouseClick(d->BtnConfirma, Qt::LeftButton);
            // If the confirmation was refused, the dialog would stay open and the outer key click
            // would never return. Cancelling turns a hang into a failed expectation.
            if (d->isVisible()) d->BtnCancela->click();
        });
        QTest::keyClick(s->GrdTitulos, Qt::Key_Return);
        passos << estado();
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        passos << estado();
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        passos << estado();
        QTest::mouseClick(s->BtnConfirma, Qt::LeftButton);
        if (s->isVisible()) s->reject();
    });
    QTest::mouseClick(f->BtnSelecionaTitulos, Qt::LeftButton);
    RemoveAbertura(u"AbreJurosDescontoCheque"_s);
    // The steps are marked, partial, unmarked and marked again. An unmarked row holds a blank,
    // hence the two leading spaces, and keeps its 100.00 while the label drops to 0,00; only
    // marking restores 300.00 and the total flag.
    EXPECT_EQ(passos, (QStringList{u"X S 300.00 300.00 300,00"_s, u"X N 100.00 100.00 100,00"_s,
                                   u"  N 100.00 100.00 0,00"_s, u"X S 300.00 300.00 300,00"_s}));
    ASSERT_TRUE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s)) << Textos.join(u" | "_s).toStdString();
    // Cheque and settlement are compared together, since the point is that both carry the same
    // amount.
    EXPECT_EQ(Valor(u"select cast(C.VALOR as varchar(20)) || ' ' || cast(B.VALORPAGOBAIXA as varchar(20)) from "
                    "COPIACHEQUE C join BAIXAPAGARRECEBER B on B.PK = C.FK_BAIXAPAGARRECEBER where C.NUMEROCHEQUE = 101"_s)
                  .toString(),
              u"300.00 300.00"_s);
    EXPECT_EQ(Valor(u"select cast(VALORPARCELAPAGO as varchar(20)) || ' ' || cast(VALORBAIXA as varchar(20)) || ' ' || "
                    "BAIXATOTAL from PARCELASPAGASBAIXA where FK_PARCELAPAGARRECEBER = 301"_s)
                  .toString(),
              u"300.00 300.00 S"_s);
    EXPECT_EQ(Valor(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 301"_s).toString(),
              u"0.00"_s);
}

// Interest of 10,00 typed in the charges dialog on an open 300,00, then the row unmarked and marked
// again with the space key: the interest and the 310,00 to pay stay, and the cheque, its settlement
// and the paid row carry them (the instalment settled in full).
TEST_F(FormulariosCheques, JurosMantidosAoDesmarcarEMarcar) {
    Parcela(301, 100, "2026-03-10", "300.00");
    auto f = Emissao(0);
    RegistraAberturasPayables();
    QStringList passos;
    TEmissaoCheques::SelecionaTitulos = AbreSelecaoTitulos;
    QTimer::singleShot(0, [&] {
        auto* s = qobject_cast<TSelecaoTitulos*>(QApplication::activeModalWidget());
        if (!s) return;
        MostraJanela(*s);
        TClientDataSet& t = *f->cdsTitulos();
        // The same kind of state line as in the partial case, with the interest added between the
        // part paid and the total.
        const auto estado = [&] {
            return t.FieldByName(u"CalcMarcado")->AsString() + u' ' +
                   t.FieldByName(u"CalcBaixaTotal")->AsString() + u' ' +
                   t.FieldByName(u"CalcValorPagoParcela")->AsCurrency().ToString(u'.', 2) + u' ' +
                   t.FieldByName(u"CalcValorJuros")->AsCurrency().ToString(u'.', 2) + u' ' +
                   t.FieldByName(u"VALORTOTAL")->AsCurrency().ToString(u'.', 2) + u' ' + s->LblValor->text();
        };
        s->GrdTitulos->setFocus();
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TJurosDescontoCheque*>(QApplication::activeModalWidget());
            if (!d) return;
            MostraJanela(*d);
            // Only the interest is typed and the total flag stays on. This is what separates this
            // case from the partial one: marking again has no partial amount to undo and keeps the
            // charges.
            d->DbENValorJuros->setFocus();
            d->DbENValorJuros->selectAll();
            QTest::keyClicks(d->DbENValorJuros, u"10,00"_s);
            QTest::keyClick(d->DbENValorJuros, Qt::Key_Tab);
            QTest::mouseClick(d->BtnConfirma, Qt::LeftButton);
            if (d->isVisible()) d->BtnCancela->click();
        });
        QTest::keyClick(s->GrdTitulos, Qt::Key_Return);
        passos << estado();
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        QTest::keyClick(s->GrdTitulos, Qt::Key_Space);
        passos << estado();
        QTest::mouseClick(s->BtnConfirma, Qt::LeftButton);
        if (s->isVisible()) s->reject();
    });
    QTest::mouseClick(f->BtnSelecionaTitulos, Qt::LeftButton);
    RemoveAbertura(u"AbreJurosDescontoCheque"_s);
    // 300.00 of the instalment plus 10.00 of interest makes 310.00, and the state is the same
    // before and after the two space keys.
    EXPECT_EQ(passos,
              (QStringList{u"X S 300.00 10.00 310.00 310,00"_s, u"X S 300.00 10.00 310.00 310,00"_s}));
    ASSERT_TRUE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Valor(
            u"select cast(C.VALOR as varchar(20)) || ' ' || cast(B.VALORPAGOBAIXA as varchar(20)) from "
            "COPIACHEQUE C join BAIXAPAGARRECEBER B on B.PK = C.FK_BAIXAPAGARRECEBER where C.NUMEROCHEQUE = 101"_s)
            .toString(),
        u"310.00 310.00"_s);
    // The part of the instalment paid stays at 300.00 and the interest is added only in the
    // settled value, 310.00.
    EXPECT_EQ(Valor(u"select cast(VALORPARCELAPAGO as varchar(20)) || ' ' || cast(VALORJUROS as varchar(20)) "
                    u"|| ' ' || "
                    "cast(VALORBAIXA as varchar(20)) || ' ' || BAIXATOTAL from PARCELASPAGASBAIXA "
                    "where FK_PARCELAPAGARRECEBER = 301"_s)
                  .toString(),
              u"300.00 10.00 310.00 S"_s);
    // Interest does not count against the instalment, so its open value ends at exactly zero and
    // not at minus 10.
    EXPECT_EQ(
        Valor(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 301"_s)
            .toString(),
        u"0.00"_s);
}

// Two stations list the same instalments on account 11 (first number 101 for both). The first
// issues; the second, with its list and number from before, is refused before anything is printed:
// the number is taken; with a free number typed, the instalment is no longer open as listed. The
// account is debited once and the instalment settled once.
TEST_F(FormulariosCheques, DuasEstacoesMesmaParcela) {
    Parcela(201, 100, "2026-03-10", "100.10");
    auto a = Emissao(0);
    auto b = Emissao(0);
    // Keeps a copy of the hook that Emissao installed, which marks all rows, so that it can be put
    // back for the first station.
    const auto marcaTodos = TEmissaoCheques::SelecionaTitulos;
    // Marks the rows but reports that nothing was selected. The click of b then loads and marks
    // its list without issuing, leaving it holding data that will soon be out of date.
    TEmissaoCheques::SelecionaTitulos = [&](QWidget* w, TClientDataSet& t) {
        marcaTodos(w, t);
        return false;
    };
    b->SelecionaTitulosClick();
    ASSERT_EQ(b->cdsTitulos()->RecordCount(), 1);
    TEmissaoCheques::SelecionaTitulos = marcaTodos;
    a->SelecionaTitulosClick();
    ASSERT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 1) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(b->cdsPanel()->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 101);
    // The output as the first station left it. Finding it equal after each attempt of b shows that
    // b printed nothing.
    const QByteArray impresso = saida_->Gerado();
    Textos.clear();
    // EmiteCheques is called directly so that b issues from the list and number it already holds;
    // going through the click would open the selection again.
    EXPECT_FALSE(b->EmiteCheques());
    EXPECT_TRUE(Textos.contains(u"Cheque já lançado."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s));
    EXPECT_EQ(saida_->Gerado(), impresso);
    // 150 is unused on the account, so the number check passes and the refusal can only come from
    // the instalment.
    b->cdsPanel()->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(150);
    Textos.clear();
    EXPECT_FALSE(b->EmiteCheques());
    EXPECT_TRUE(Textos.contains(u"A parcela NF201 foi alterada por outra baixa. Consulte-a novamente."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(Textos.contains(u"A impressão dos cheques foi feita com sucesso ?"_s));
    EXPECT_EQ(saida_->Gerado(), impresso);
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 1);
    // The sum is that of a single debit; a second one would make it 200.20.
    EXPECT_EQ(
        Valor(u"select cast(sum(VALOR) as varchar(20)) from MOVTOCONTACORRENTE where FK_CONTACORRENTE = 11"_s)
            .toString(),
        u"100.10"_s);
    // The refused number 150 leaves no trace: the account stays at 101, the number of the cheque
    // actually issued.
    EXPECT_EQ(Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 101);
}

// Two single cheques numbered in a row; the second needs no number typed.
TEST_F(FormulariosCheques, ChequesAvulsosEmSequencia) {
    auto f = std::make_unique<TEmissaoChequeAvulsos>(nullptr);
    f->show();
    f->DbLCBContaCorrente->AtribuiChave(11);
    f->ContaEscolhida();
    TClientDataSet* p = f->cdsPanel();
    EXPECT_EQ(p->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 101);
    EXPECT_EQ(p->FieldByName(u"FK_CONFIGURACAOCHEQUE")->AsInteger(), 1);
    EXPECT_EQ(p->FieldByName(u"LOCALIDADE")->AsString(), u"CURITIBA"_s);
    // Fills only amount, payee and description. The cheque number is left out on purpose of the
    // case, so it must come from the form.
    const auto preenche = [&](const char* valor, const QString& favorecido, const QString& descricao) {
        p->FieldByName(u"VALOR")->SetAsCurrency(*Currency::FromString(QString::fromLatin1(valor)));
        p->FieldByName(u"FAVORECIDO")->SetAsString(favorecido);
        p->FieldByName(u"OBSERVACAO")->SetAsString(descricao);
    };
    // without a description nothing is saved
    preenche("10", u"JOAO"_s, QString());
    EXPECT_FALSE(f->Imprime());
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 0);
    preenche("1234.56", u"JOAO DA SILVA"_s, u"ALUGUEL DE MARCO"_s);
    Fotografa(f.get(), u"FEmissaoChequeAvulsos"_s);
    ASSERT_TRUE(f->Imprime()) << Textos.join(u" | "_s).toStdString();
    // After a successful issue the panel is ready for the next cheque, with the number advanced
    // and the payee emptied.
    EXPECT_EQ(p->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 102);
    EXPECT_TRUE(p->FieldByName(u"FAVORECIDO")->AsString().isEmpty());
    preenche("20", u"MARIA"_s, u"FRETE"_s);
    ASSERT_TRUE(f->Imprime());
    // A single cheque has no settlement behind it, so its link is null. It still produces a
    // movement in the account, as counted further down.
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE where FK_CONTACORRENTE = 11 and FK_BAIXAPAGARRECEBER is null "
                    "and NUMEROCHEQUE in (101, 102)"_s),
              2);
    EXPECT_EQ(Valor(u"select OBSERVACAO from COPIACHEQUE where NUMEROCHEQUE = 101"_s).toString(), u"ALUGUEL DE MARCO"_s);
    EXPECT_EQ(Conta(u"select NUMEROULTIMOCHEQUE from CONTACORRENTE where PK = 11"_s), 102);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE is not null"_s), 2);
    // the copy page was offered and printed after each cheque
    EXPECT_EQ(Textos.count(u"Deseja emitir as Cópias de Cheque?"_s), 2);
    EXPECT_TRUE(saida_->Gerado().contains("Copia de Cheque"));
    // a number already used on the account is refused
    p->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(101);
    preenche("5", u"X"_s, u"Y"_s);
    Textos.clear();
    EXPECT_FALSE(f->Imprime());
    EXPECT_TRUE(Textos.contains(u"Cheque já lançado."_s));
}

// The register's packet sent without its buttons, by a user with its rights: a settlement's cheque is
// neither deleted nor taken from its settlement nor moved to another number, account or date (the
// instalments would stay settled with nothing, or something else, taken from the account); its
// payee may still be corrected.
TEST_F(FormulariosCheques, ChequeDaBaixaRecusadoPorPacote) {
    CincoParcelas();
    {
        // The single-cheque grouping mixes suppliers, so the payee is asked for; the hook accepts
        // without changing it. The block destroys the issue form before the register is opened.
        auto e = Emissao(1);
        TEmissaoCheques::PedeFavorecido = [](QWidget*, int, QString&) { return true; };
        e->SelecionaTitulosClick();
    }
    ASSERT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 1);
    const int pk = Conta(u"select PK from COPIACHEQUE"_s);
    // One line with everything that must not change. The coalesce matters because a null link
    // would turn the whole concatenation null, and the join gives no row at all if the cheque or
    // its movement disappears.
    const QString antes =
        u"select C.NUMEROCHEQUE || ' ' || C.FK_CONTACORRENTE || ' ' || C.DATAEMISSAO || ' ' || "
        "C.VALOR || ' ' || coalesce(C.FK_BAIXAPAGARRECEBER, 0) || ' ' || M.VALOR || ' ' || "
        "M.FK_CONTACORRENTE from COPIACHEQUE C join MOVTOCONTACORRENTE M on M.FK_COPIACHEQUE = C.PK"_s;
    const QString original = Valor(antes).toString();
    ASSERT_FALSE(original.isEmpty());
    auto f = std::make_unique<TCadCheques>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(pk));
    TCvClientDataSet& c = *f->cds();
    struct Caso {
        const char* nome;
        std::function<void()> muda;
    };
    // The changes go straight to the dataset, past the toolbar that would refuse them. Each
    // touches one thing only, so a failure points to the field concerned.
    const Caso casos[] = {
        {"exclui", [&] { c.Delete(); }},
        {"desvincula",
         [&] {
             c.Edit();
             c.FieldByName(u"FK_BAIXAPAGARRECEBER")->Clear();
             c.Post();
         }},
        {"numero",
         [&] {
             c.Edit();
             c.FieldByName(u"NUMEROCHEQUE")->SetAsInteger(777);
             c.Post();
         }},
        {"conta",
         [&] {
             c.Edit();
             c.FieldByName(u"FK_CONTACORRENTE")->SetAsInteger(12);
             c.Post();
         }},
        {"data",
         [&] {
             c.Edit();
             c.FieldByName(u"DATAEMISSAO")->SetAsDateTime(FromQDate(QDate(2026, 5, 2)));
             c.Post();
         }},
    };
    for (const Caso& k : casos) {
        k.muda();
        QString recusa;
        try {
            // A refusal may come as an error count or as an exception. The count alone gives the
            // text erro, which does not match, so the case passes only when the expected reason
            // reaches the caller.
            if (c.ApplyUpdates(0) != 0) recusa = u"erro"_s;
        } catch (const std::exception& e) {
            recusa = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(recusa, u"Cheque gerado através de Baixa de Títulos."_s) << k.nome;
        // Discards the pending change; otherwise it would be sent again along with the next one.
        c.CancelUpdates();
        EXPECT_EQ(Valor(antes).toString(), original) << k.nome;
        EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 5) << k.nome;
    }
    c.Edit();
    c.FieldByName(u"FAVORECIDO")->SetAsString(u"OUTRO NOME"_s);
    c.Post();
    EXPECT_EQ(c.ApplyUpdates(0), 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Valor(u"select FAVORECIDO from COPIACHEQUE"_s).toString(), u"OUTRO NOME"_s);
    // The compared line leaves the payee out, so it must still be identical after the accepted
    // correction.
    EXPECT_EQ(Valor(antes).toString(), original);
}

// The register: a settlement's cheque shows its títulos and refuses alteration and deletion; a
// single cheque takes the next number of its account.
TEST_F(FormulariosCheques, CadastroDeCheques) {
    CincoParcelas();
    {
        auto e = Emissao(1);
        TEmissaoCheques::PedeFavorecido = [](QWidget*, int, QString&) { return true; };
        e->SelecionaTitulosClick();
    }
    ASSERT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 1);
    const int pk = Conta(u"select PK from COPIACHEQUE"_s);
    auto f = std::make_unique<TCadCheques>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(pk));
    f->show();
    EXPECT_EQ(f->EdOrigem->text(), u"Baixa de Título a Pagar"_s);
    // The single cheque settles all five instalments, and the register lists one payment for each.
    EXPECT_EQ(f->cdsPagamentos()->RecordCount(), 5);
    EXPECT_TRUE(f->PgcCheque->isTabVisible(f->PgcCheque->indexOf(f->TbsTitulos)));
    Fotografa(f.get(), u"FCadCheques"_s);
    Textos.clear();
    f->ToolBar->BotaoAltera->Click();
    // Estado 0 is browsing: the refused alteration must not leave the form in editing.
    EXPECT_EQ(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Cheque gerado através de Baixa de Títulos."_s));
    Textos.clear();
    f->ToolBar->BotaoExclue->Click();
    EXPECT_TRUE(Textos.contains(u"Cheque gerado através de Baixa de Títulos."_s));
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 1);

    // a new cheque: the account's next number, replaced when another account is chosen
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->DbLCBContaCorrente->AtribuiChave(11);
    f->ContaEscolhida();
    // The settlement's cheque took 101, so the next number on account 11 is 102.
    EXPECT_EQ(f->cds()->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 102);
    f->DbLCBContaCorrente->AtribuiChave(12);
    f->ContaEscolhida();
    EXPECT_EQ(f->cds()->FieldByName(u"NUMEROCHEQUE")->AsInteger(), 501);
    EXPECT_EQ(f->cds()->FieldByName(u"LOCALIDADE")->AsString(), u"CURITIBA"_s);
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Currency(75));
    f->cds()->FieldByName(u"OBSERVACAO")->SetAsString(u"DESPESA"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE where FK_CONTACORRENTE = 12 and NUMEROCHEQUE = 501"_s), 1);
    EXPECT_EQ(f->EdOrigem->text(), u"Avulso"_s);
    // the same number on the other account is accepted, twice on one account refused
    f->ToolBar->BotaoInclue->Click();
    f->DbLCBContaCorrente->AtribuiChave(12);
    f->ContaEscolhida();
    // Account 12 already used 501, which is now typed over the number proposed. Cheque 501 was
    // saved on this same account, so the pair of account and number repeats.
    f->cds()->FieldByName(u"NUMEROCHEQUE")->SetAsInteger(501);
    f->cds()->FieldByName(u"VALOR")->SetAsCurrency(Currency(5));
    f->cds()->FieldByName(u"OBSERVACAO")->SetAsString(u"OUTRA"_s);
    Textos.clear();
    f->ToolBar->BotaoGrava->Click();
    // The form stays in insertion after the refusal, so what was entered is not lost and the
    // number can be corrected.
    EXPECT_NE(f->ToolBar->Estado, 0);
    EXPECT_TRUE(Textos.contains(u"Cheque já lançado."_s)) << Textos.join(u" | "_s).toStdString();
    Respostas = {6};
    f->ToolBar->BotaoCancela->Click();
}

// The copies: listed and printed by range; only a single cheque can be deleted, with its movement.
TEST_F(FormulariosCheques, CopiasDeCheques) {
    CincoParcelas();
    {
        auto e = Emissao(2);
        e->SelecionaTitulosClick();
    }
    auto a = std::make_unique<TEmissaoChequeAvulsos>(nullptr);
    a->show();
    a->DbLCBContaCorrente->AtribuiChave(11);
    a->ContaEscolhida();
    a->cdsPanel()->FieldByName(u"VALOR")->SetAsCurrency(Currency(9));
    a->cdsPanel()->FieldByName(u"OBSERVACAO")->SetAsString(u"AVULSO"_s);
    ASSERT_TRUE(a->Imprime());
    a.reset();
    // Cheques 101 to 103 come from the settlements by supplier and 104 is the single one, the only
    // one of the four that may be deleted.
    ASSERT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 4);

    auto s = std::make_unique<TSelEmissaoCopiasCheque>(nullptr);
    s->show();
    s->DbLCBContaCorrente->AtribuiChave(11);
    s->ContaEscolhida();
    TClientDataSet* p = s->cdsPanel();
    // The cheques took whatever date their forms proposed, so a distant final date keeps the range
    // from leaving them out, and the number bounds alone decide.
    p->FieldByName(u"DATAFINAL")->SetAsDateTime(FromQDate(QDate(2099, 12, 31)));
    p->FieldByName(u"CHEQUEINICIAL")->SetAsInteger(101);
    p->FieldByName(u"CHEQUEFINAL")->SetAsInteger(104);
    Fotografa(s.get(), u"FSelEmissaoCopiasCheque"_s);
    ASSERT_TRUE(s->AbreCheques());
    EXPECT_EQ(s->cdsCheques()->RecordCount(), 4);
    // a changed account clears the cheque bounds
    s->DbLCBContaCorrente->AtribuiChave(12);
    s->ContaEscolhida();
    EXPECT_TRUE(p->FieldByName(u"CHEQUEINICIAL")->IsNull());
    s->DbLCBContaCorrente->AtribuiChave(11);
    s->ContaEscolhida();
    // The bounds were emptied by the change of account and did not come back with account 11, so
    // they are entered again before printing.
    p->FieldByName(u"CHEQUEINICIAL")->SetAsInteger(101);
    p->FieldByName(u"CHEQUEFINAL")->SetAsInteger(104);
    s->Imprime();
    const QByteArray impresso = saida_->Gerado();
    EXPECT_EQ(impresso.count("Copia de Cheque"), 4) << impresso.toStdString();
    // The copy pads the number to seven digits, unlike the six of the settlement texts.
    EXPECT_TRUE(impresso.contains("Nro.Cheque: 0000101"));

    ASSERT_TRUE(s->AbreCheques());
    // The window works on the datasets of s, so s has to outlive it; being declared earlier, it is
    // destroyed later.
    TConCopiaCheques q(nullptr, s->cdsCheques(), s->cdsPagamentos());
    q.show();
    s->cdsCheques()->First();
    // The cursor may already be on the first row, so the window is refreshed explicitly. Further
    // down it follows the move to the last row by itself.
    q.AtualizaCheque();
    EXPECT_FALSE(q.BtnExclui->isEnabled());
    EXPECT_EQ(q.PgcCheque->currentWidget(), q.TbsTitulos);
    // Called directly, past the disabled button: the refusal is also in the method and does not
    // depend on the button's state.
    EXPECT_FALSE(q.Exclui());
    Fotografa(&q, u"FConCopiaCheques"_s);
    s->cdsCheques()->Last();
    EXPECT_TRUE(q.BtnExclui->isEnabled());
    EXPECT_EQ(q.PgcCheque->currentWidget(), q.TbsDescricao);
    // Não (the focused answer) keeps the cheque
    Respostas = {7};
    EXPECT_FALSE(q.Exclui());
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 4);
    // without the delete right nothing goes
    Direitos.Exclue = false;
    // Replaces the notice about the missing right by one that returns 0 at once, so no dialog
    // waits for an answer. Both this and the right are restored before the deletion that must
    // succeed.
    DefineExibeUsuarioSemDireito([](const QString&, int) { return 0; });
    EXPECT_FALSE(q.Exclui());
    DefineExibeUsuarioSemDireito(nullptr);
    Direitos.Exclue = true;
    Respostas = {6};
    EXPECT_TRUE(q.Exclui());
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE"_s), 3);
    EXPECT_EQ(Conta(u"select count(*) from COPIACHEQUE where FK_BAIXAPAGARRECEBER is null"_s), 0);
    // Four movements became three, so the one of the deleted cheque went with it and those of the
    // settlements stayed.
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where FK_COPIACHEQUE is not null"_s), 3);
}

// The four menu items have their openers.
TEST_F(FormulariosCheques, AberturasRegistradas) {
    // Openers are looked up by name at run time, so a misspelt or missing one would show only when
    // its menu item is used. Here each name is checked once registration has run.
    RegistraAberturasBanking();
    for (const char16_t* a : {u"AbreEmissaoCheques", u"AbreSelEmissaoCopiaCheque", u"AbreEmissaoChequeAvulso",
                              u"AbreCadCheques"})
        EXPECT_TRUE(AberturaRegistrada(QString::fromUtf16(a))) << QString::fromUtf16(a).toStdString();
    EXPECT_EQ(FormDaAbertura(u"AbreEmissaoCheques"_s), u"EmissaoCheques"_s);
}

} // namespace
