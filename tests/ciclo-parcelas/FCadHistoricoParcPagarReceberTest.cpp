// The history form through the server: the rules with their messages, the date of emission,
// the propagation of a cancellation to the título's other instalments, and a settlement that no
// later manual occurrence may hide.
#include "CicloParcelasTeste.h"
#include "components/CLibEditDate.h"
#include "framework/CLibClientDataSet.h"
#include "payables/FCadHistoricoParcPagarReceber.h"
#include "payables/ListasCicloParcelas.h"
#include "payables/RelHistoricoParcela.h"
#include "platform/print/SaidaImpressao.h"
#include "reports/CLibRelatorio.h"
#include "reports/CvPrinter.h"
#include "reports/CvRenderizador.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Opens the history form on one instalment and adds occurrences by the steps a clerk takes.
// Refusals are checked by the last message in Textos, and results by counting rows with
// Ocorrencias and asking the database for the current status with Status.
class HistoricoParcela : public CicloParcelasTeste {
protected:
    std::unique_ptr<TCadHistoricoParcPagarReceber> Abre(int parcela, QChar lado = u'P') {
        auto f = std::make_unique<TCadHistoricoParcPagarReceber>(nullptr, lado, parcela);
        f->show();
        return f;
    }
    // A new occurrence through Inclue and Grava.
    bool Ocorrencia(TCadHistoricoParcPagarReceber& f, int status, TDateTime data, const QString& obs = {}) {
        // False means that either the insertion did not start or Grava refused it. After a refusal
        // the tests call Cancela to drop the pending entry before going on.
        if (!f.Inclue()) return false;
        PosicionaCombo(f.DbLCBStatus, status);
        f.DEDData->SetAsDate(data);
        f.DBMObservacao->setPlainText(obs);
        return f.Grava();
    }
    // Counts the rows of one status, which shows a duplicate or a missing occurrence that the
    // current status alone would hide.
    int Ocorrencias(int parcela, int status) {
        return Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = %1\n"
                     "  and FK_STATUSPARCPAGARRECEBER = %2"_s.arg(parcela)
                         .arg(status));
    }
};

TEST_F(HistoricoParcela, RegrasEDataDeEmissaoComSuasMensagens) {
    Titulo(500, "P", 1, u"500"_s);
    auto f = Abre(501);
    // The test wrote no occurrence, yet the history already holds one: the opening, status 1,
    // which comes with the instalment.
    ASSERT_EQ(f->cdsHistoricoTitulo()->RecordCount(), 1);
    EXPECT_EQ(f->DescricaoStatus(), u"Em Aberto"_s);
    EXPECT_FALSE(f->DBLCBTitulos->isEnabled());
    EXPECT_FALSE(f->ToolBar->findChild<QPushButton*>(u"BotaoAltera"_s));

    // while inserting only the manual statuses are offered
    ASSERT_TRUE(f->Inclue());
    EXPECT_EQ(f->DbLCBStatus->count(), 7);
    EXPECT_EQ(f->DbLCBStatus->itemData(0).toInt(), 3);
    f->Cancela();
    EXPECT_EQ(f->DbLCBStatus->count(), 11);

    // The título was issued on 2 March, so 1 March is one day too early; the same status passes
    // below with 5 March.
    EXPECT_FALSE(Ocorrencia(*f, 6, Dia(2026, 3, 1)));
    EXPECT_EQ(Textos.last(), u"Data menor que Data de Emissão"_s);
    f->Cancela();
    // Status 3 needs an earlier occurrence of status 2, and this history holds only the opening
    // one.
    EXPECT_FALSE(Ocorrencia(*f, 3, Dia(2026, 3, 5)));
    EXPECT_EQ(Textos.last(), u"Falta alguma das ocorrencias:\r2 - Duplicata Descontada"_s);
    f->Cancela();
    EXPECT_EQ(Ocorrencias(501, 3), 0);

    ASSERT_TRUE(Ocorrencia(*f, 6, Dia(2026, 3, 5), u"CARTORIO"_s));
    EXPECT_EQ(Ocorrencias(501, 6), 1);
    EXPECT_EQ(Status(501), 6);
    EXPECT_EQ(f->DescricaoStatus(), u"Protesto"_s);
    // A protest dated a day later is still refused, because one is already in the history.
    EXPECT_FALSE(Ocorrencia(*f, 6, Dia(2026, 3, 6)));
    EXPECT_EQ(Textos.last(), u"Existem ocorrências de:\r6 - Protesto"_s);
    f->Cancela();

    // the opening occurrence stays; the protest may go
    f->cdsHistoricoTitulo()->First();
    EXPECT_FALSE(f->Exclue());
    EXPECT_EQ(Textos.last(), u"Ocorrência não pode ser eliminada."_s);
    f->cdsHistoricoTitulo()->Last();
    EXPECT_TRUE(f->Exclue());
    EXPECT_EQ(Ocorrencias(501, 6), 0);
    // The current status is worked out from the occurrences that remain, so without the protest
    // the opening one counts again.
    EXPECT_EQ(Status(501), 1);
}

TEST_F(HistoricoParcela, CancelamentoPropagadoAsPosterioresEATodas) {
    // One answer to the propagation question and the instalments that must end with exactly one
    // cancellation, counting the one cancelled beforehand.
    struct Caso {
        int titulo;
        int resposta; // 1 "Posteriores", 2 "Todas"
        QList<int> canceladas;
    };
    // The cancellation is made on the second instalment, so the first tells the answers apart: 601
    // stays open with "Posteriores", while 701 is cancelled with "Todas".
    const Caso casos[] = {{600, 1, {602, 603, 604}}, {700, 2, {701, 702, 703, 704}}};
    for (const Caso& c : casos) {
        Titulo(c.titulo, "P", 4, u"100"_s);
        // the fourth is already cancelled and gets no second cancellation
        D().Ocorrencia(c.titulo * 10 + 4, c.titulo + 4, 8, QDate(2026, 3, 4));
        QString pergunta;
        DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
            Textos << p.Texto;
            if (p.Dialogo == u"MensagemBotoes"_s) {
                pergunta = p.Texto;
                EXPECT_EQ(p.Botoes, (QStringList{u"Nenhuma"_s, u"Posteriores"_s, u"Todas"_s}));
                // The answer is the zero-based position in the button list checked above: 0
                // "Nenhuma", 1 "Posteriores", 2 "Todas".
                return c.resposta;
            }
            return 1;
        });
        auto f = Abre(c.titulo + 2);
        ASSERT_TRUE(Ocorrencia(*f, 8, Dia(2026, 3, 20), u"ACORDO"_s));
        EXPECT_EQ(pergunta, u"Existem outras parcelas abertas para este título. Deseja atribuir \"Cancelado\" para ?"_s);
        for (int p = c.titulo + 1; p <= c.titulo + 4; ++p) {
            // Exactly one is expected, so a second cancellation of the fourth instalment would
            // fail here although its status would still be 8.
            EXPECT_EQ(Ocorrencias(p, 8), c.canceladas.contains(p) ? 1 : 0) << p;
            EXPECT_EQ(Status(p), c.canceladas.contains(p) ? 8 : 1) << p;
        }
        // the propagated occurrences took their keys from the database, with date and observation
        EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_PARCPAGARRECEBER = %1\n"
                        "  and FK_STATUSPARCPAGARRECEBER = 8 and DATA = '2026-03-20' and OBSERVACAO = 'ACORDO'"_s
                            .arg(c.titulo + 3)),
                  1);
        // batch insertion: the next occurrence is already started
        EXPECT_TRUE(f->Inserindo());
        f->Cancela();
        if (c.titulo == 600) Fotografa(f.get(), u"CadHistoricoParcPagarReceber"_s);
    }
}

// Cancelling one instalment with "Todas" passes over one already renegotiated: it keeps its one
// occurrence out of payment, and the others are cancelled with the occurrence that caused it.
TEST_F(HistoricoParcela, CancelamentoPropagadoPassaPelaRenegociada) {
    Titulo(1100, "P", 4, u"100"_s);
    D().Ocorrencia(11003, 1103, 7, QDate(2026, 3, 4));
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        Textos << p.Texto;
        // Position 2 is "Todas", so 1101, which comes before the cancelled instalment, is reached
        // too.
        return p.Dialogo == u"MensagemBotoes"_s ? 2 : 1;
    });
    auto f = Abre(1102);
    ASSERT_TRUE(Ocorrencia(*f, 8, Dia(2026, 3, 20)));
    for (const int p : {1101, 1102, 1104}) {
        EXPECT_EQ(Ocorrencias(p, 8), 1) << p;
        EXPECT_EQ(Status(p), 8) << p;
    }
    EXPECT_EQ(Ocorrencias(1103, 8), 0);
    // A cancellation dated 20 March would be later than the renegotiation of 4 March and would
    // take its place as the current status.
    EXPECT_EQ(Status(1103), 7);
    f->Cancela();
}

TEST_F(HistoricoParcela, NenhumaOcorrenciaManualEscondeUmaBaixa) {
    Titulo(800, "P", 1, u"500"_s);
    D().Baixa(850, 1, "P", QDate(2026, 3, 10));
    D().Paga(851, 850, 801, u"500"_s, u"100"_s, false);
    // Status 10 comes from the settlement of 100 out of 500; the test inserts no occurrence for
    // it.
    ASSERT_EQ(Status(801), 10);
    auto f = Abre(801);
    // 12 March is after the settlement of 10 March, so the protest would become the current status
    // and hide it.
    EXPECT_FALSE(Ocorrencia(*f, 6, Dia(2026, 3, 12)));
    EXPECT_EQ(Textos.last(), u"Existem ocorrências anteriores de:\r10 - Bx.Parcial"_s);
    f->Cancela();
    // nor can a client that skips the form's rules
    EXPECT_ANY_THROW(Executa(u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER,\n"
                             "  FK_STATUSPARCPAGARRECEBER, DATA) values (801, 8, '2026-03-12')"_s));
    EXPECT_EQ(Status(801), 10);
    // dated before the settlement it hides nothing
    EXPECT_NO_THROW(Executa(u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER,\n"
                            "  FK_STATUSPARCPAGARRECEBER, DATA) values (801, 6, '2026-03-05')"_s));
    // The protest of 5 March is now in the history, but the settlement of 10 March is later and
    // stays current.
    EXPECT_EQ(Status(801), 10);
    // once the settlement goes, so does the guard
    Executa(u"delete from BAIXAPAGARRECEBER where PK = 850"_s);
    // The date is the one refused above while the settlement existed.
    EXPECT_NO_THROW(Executa(u"insert into HISTORICOPARCPAGARRECEBER (FK_PARCPAGARRECEBER,\n"
                            "  FK_STATUSPARCPAGARRECEBER, DATA) values (801, 7, '2026-03-12')"_s));
}

TEST_F(HistoricoParcela, IrParaABaixaQueGravouAOcorrencia) {
    Titulo(900, "P", 1, u"500"_s);
    D().Baixa(950, 1, "P", QDate(2026, 3, 10));
    D().Paga(951, 950, 901, u"500"_s, u"100"_s, false);
    QVariantList argumentos;
    // Takes the place of the settlement form's opening and keeps the arguments it would receive.
    // TearDown clears the registration through LimpaAberturas.
    RegistraAbertura(u"AbreCadBaixaTitulosPagar"_s, [&argumentos](QWidget*, const QVariantList& a) {
        argumentos = a;
        return QVariant();
    });
    auto f = Abre(901);
    f->cdsHistoricoTitulo()->First();
    // The opening occurrence was not written by a settlement, so there is no origin to go to.
    EXPECT_FALSE(f->BtnIrOrigem->isEnabled());
    f->cdsHistoricoTitulo()->Last();
    ASSERT_TRUE(f->BtnIrOrigem->isEnabled());
    f->BtnIrOrigem->click();
    EXPECT_EQ(argumentos, QVariantList{950});
    EXPECT_EQ(f->cdsHistoricoTitulo()->FieldByName(u"FK_STATUSPARCPAGARRECEBER")->AsInteger(), 10);
    const TDadosRelHistorico d = f->DadosRelatorio();
    // ASSERT, because the next line reads the second element and must not run on a shorter list.
    ASSERT_EQ(d.Ocorrencias.size(), 2u);
    // The value is the 100 paid, not the 500 of the instalment.
    EXPECT_EQ(d.Ocorrencias[1].ValorBaixa, std::optional<Currency>(Currency::FromDouble(100)));
}

// The print button runs the job with the history's header and lines (here into a text file).
TEST_F(HistoricoParcela, ImprimeOHistorico) {
    Titulo(1000, "P", 1, u"500"_s);
    auto f = Abre(1001);
    ASSERT_TRUE(Ocorrencia(*f, 6, Dia(2026, 3, 5)));
    TCvPrinter* p = CvPrinter();
    // The printer takes ownership of the layer and of the renderer set after it.
    p->DefineCamada(std::make_unique<TCapturaRaw>());
    p->DefineRenderizador(std::make_unique<TRenderizadorGravador>());
    p->EstadoImpressora = 0;
    p->TipoDocumento = 0;
    p->DefineDriver(1);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"historico.txt"_s);
    // Both dialogs are static members shared by every report, so the current ones are kept to be
    // put back after printing.
    const auto dialogo = TCvRelatorio::DialogoConfiguracao;
    const auto salvar = TCvRelatorio::DialogoSalvar;
    // Stands in for the configuration dialog: output goes to a file alone, without preview, and
    // true lets the job go on.
    TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao& c) {
        c.SaidaImpressora = false;
        c.SaidaArquivo = true;
        c.Visualizar = false;
        c.Driver = 1;
        c.Copias = 1;
        c.Compacta = false;
        return true;
    };
    TCvRelatorio::DialogoSalvar = [arquivo](const QString&, const QString&, const QString&, int) { return arquivo; };
    const bool impresso = f->Imprime();
    // The dialogs are put back before the ASSERT, since a failing ASSERT leaves the function at
    // once and later reports would keep these replacements.
    TCvRelatorio::DialogoConfiguracao = dialogo;
    TCvRelatorio::DialogoSalvar = salvar;
    ASSERT_TRUE(impresso);
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::ReadOnly));
    const QByteArray texto = saida.readAll();
    EXPECT_TRUE(texto.contains(" Fornec.: ACME LTDA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Valor.:         500,00")) << texto.toStdString();
    // The opening occurrence carries the título's emission date, 2 March 2026, printed as day,
    // month and two-digit year.
    EXPECT_TRUE(texto.contains("02/03/26 Em Aberto")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("05/03/26 Protesto")) << texto.toStdString();
}

} // namespace
