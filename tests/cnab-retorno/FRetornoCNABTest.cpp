// The return form offscreen through the server: the banks' files applied to boletos seeded with
// their numbers and values (settlement, credit and fee movements, cancellation, history), the same
// file a second time, the opener's answer, and the faults that must leave every table as it was.
#include "banking/FRetornoCNAB.h"
#include "BoletosItau.h"
#include "FixtureBoletos.h"
#include "LayoutsRetorno.h"
#include "banking/LibAberturasBanking.h"
#include "banking/LibBoletos.h"
#include "client/LibDadosSeguranca.h"
#include "components/CLibDbLookupComboBox.h"
#include "framework/LibAberturas.h"
#include "framework/LibFuncoesSistema.h"
#include "reports/CLibRelatorio.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_f_retorno_cnab {

using namespace Qt::StringLiterals;
using namespace layoutsretorno;

namespace {

constexpr int kLayout = 70;
constexpr int kConta = 21; // company 1, wallet 31, bank 1

QString Posicao(const TPosicaoRetornoCNAB& p, bool tamanho = true) {
    QString s = u"%1, %2"_s.arg(p.Linha).arg(p.Coluna);
    if (tamanho) s += u", %1"_s.arg(p.Tamanho);
    return s;
}

class RetornoCNAB : public BoletosTeste {
protected:
    void SetUp() override {
        BoletosTeste::SetUp();
        Executa(u"update CONTACORRENTE set FK_TIPOCONTA = 1 where PK in (21, 22)"_s);
        Executa(u"insert into CLASSFINANCEIRA (PK, FK_EMPRESAS, DESCRICAO, CODIGOCLASSIFICACAO, ATIVO) "
                "values (60, 1, 'TARIFAS BANCARIAS', '3.1.1', 'S')"_s);
        Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, FK_CLASSFINANCEIRA, CODIGOHISTORICO, DESCRICAO) "
                "values (61, 1, 60, 61, 'TARIFA DE COBRANCA')"_s);
        Executa(u"insert into HISTORICO (PK, FK_EMPRESAS, CODIGOHISTORICO, DESCRICAO) "
                "values (62, 1, 62, 'TARIFA SEM CLASSE')"_s);
        Configura(u"FK_HISTORICOTARIFACOBRANCA = 61"_s);
        dialogo_ = TCvRelatorio::DialogoConfiguracao;
        // the rejection report is kept by the form; the print job itself is not run here
        TCvRelatorio::DialogoConfiguracao = [](TConfiguracaoImpressao&) { return false; };
        RegistraAberturasBanking();
        // the run keeps the file's folder in the workstation's settings: a file of the test's own
        ini_ = Ambiente->ArquivoIni;
        // one per process: the tests of this program run side by side
        Ambiente->ArquivoIni = u"teste_retorno_cnab_%1.ini"_s.arg(QCoreApplication::applicationPid());
        QFile::remove(CaminhoArquivoIni());
    }
    void TearDown() override {
        QFile::remove(CaminhoArquivoIni());
        Ambiente->ArquivoIni = ini_;
        TCvRelatorio::DialogoConfiguracao = dialogo_;
        BoletosTeste::TearDown();
    }

    void Layout(const TLayoutRetornoCNAB& l) {
        Executa(
            u"insert into CONFIGURACAORETORNOCNAB (PK, CODIGO, DESCRICAO, MASCARADATA, IDENTIFICADORCOLUNA,\n"
            "  IDENTIFICADORHEADERVALOR, IDENTIFICADORDETAILVALOR, IDENTIFICADORTRAILERVALOR,\n"
            "  DIFERENCIADORDETAILCOLUNA, DIFERENCIADORDETAIL1VALOR, DIFERENCIADORDETAIL2VALOR,\n"
            "  CONTACORRENTECOLUNA, CONTACORRENTETAMANHO,\n"
            "  DOCUMENTOPARCELALINHA, DOCUMENTOPARCELACOLUNA, DOCUMENTOPARCELATAMANHO,\n"
            "  NUMERODOCUMENTOLINHA, NUMERODOCUMENTOCOLUNA, NUMERODOCUMENTOTAMANHO,\n"
            "  CODIGOOCORRENCIALINHA, CODIGOOCORRENCIACOLUNA, DATAOCORRENCIALINHA, DATAOCORRENCIACOLUNA,\n"
            "  DATACREDITOLINHA, DATACREDITOCOLUNA, VALORPAGOLINHA, VALORPAGOCOLUNA, VALORPAGOTAMANHO,\n"
            "  VALORABATIMENTOLINHA, VALORABATIMENTOCOLUNA, VALORABATIMENTOTAMANHO,\n"
            "  VALORDESCONTOLINHA, VALORDESCONTOCOLUNA, VALORDESCONTOTAMANHO,\n"
            "  VALORJUROSLINHA, VALORJUROSCOLUNA, VALORJUROSTAMANHO,\n"
            "  VALORMORALINHA, VALORMORACOLUNA, VALORMORATAMANHO,\n"
            "  TARIFACOBRANCALINHA, TARIFACOBRANCACOLUNA, TARIFACOBRANCATAMANHO,\n"
            "  CODIGOERROLINHA, CODIGOERROTAMANHO, BAIXAPORDOCUMENTOPARCELA)\n"
            "values (%1)"_s.arg(QStringList{QString::number(kLayout),
                                            QString::number(kLayout),
                                            u"'RETORNO'"_s,
                                            u"'"_s + l.MascaraData + u"'"_s,
                                            QString::number(l.IdentificadorColuna),
                                            u"'"_s + l.IdentificadorHeader + u"'"_s,
                                            u"'"_s + l.IdentificadorDetail + u"'"_s,
                                            u"'"_s + l.IdentificadorTrailer + u"'"_s,
                                            QString::number(l.DiferenciadorColuna),
                                            u"'"_s + l.Diferenciador1 + u"'"_s,
                                            u"'"_s + l.Diferenciador2 + u"'"_s,
                                            QString::number(l.ContaCorrenteColuna),
                                            QString::number(l.ContaCorrenteTamanho),
                                            Posicao(l.Documento),
                                            Posicao(l.NossoNumero),
                                            Posicao(l.Ocorrencia, false),
                                            Posicao(l.DataOcorrencia, false),
                                            Posicao(l.DataCredito, false),
                                            Posicao(l.ValorPago),
                                            Posicao(l.Abatimento),
                                            Posicao(l.Desconto),
                                            Posicao(l.Juros),
                                            Posicao(l.Mora),
                                            Posicao(l.Tarifa),
                                            QString::number(l.CodigoErroLinha),
                                            QString::number(l.CodigoErroTamanho),
                                            l.BaixaPorDocumento ? u"'S'"_s : u"'N'"_s}
                                    .join(u", "_s)));
        int pk = kLayout * 100;
        for (const auto& [codigo, tipo] : l.Ocorrencias)
            Executa(u"insert into OCORRENCIASRETORNOCNAB (PK, FK_TIPOOCORRENCIARETORNOCNAB, "
                    "FK_CONFIGURACAORETORNOCNAB, CODIGO) values (%1, %2, %3, '%4')"_s.arg(pk++)
                        .arg(tipo)
                        .arg(kLayout)
                        .arg(codigo));
        for (int coluna : l.ColunasErro)
            Executa(
                u"insert into ERROSRETORNOCNAB (PK, FK_CONFIGURACAORETORNOCNAB, COLUNA) values (%1, %2, %3)"_s
                    .arg(pk++)
                    .arg(kLayout)
                    .arg(coluna));
        // the account's bank returns its files in this layout
        Executa(u"update BANCOS set FK_CONFIGURACAORETORNOCNAB = %1 where PK = 1"_s.arg(kLayout));
    }

    // A boleto of wallet 31 in a remittance (status 2 since `remessa`), with one instalment of
    // its value: título 10000 + n, instalment 20000 + n, boleto 30000 + n.
    void Boleto(int n, const QString& numero, const QString& documento, const QString& valor,
                const QDate& emissao, const QDate& remessa) {
        apoioboletos::ParcelaBoleto(*cenario_, 10000 + n, 20000 + n, emissao.addDays(30), valor, 100, 1,
                                    emissao);
        Executa(
            u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
            "  NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO)\n"
            "values (%1, 31, 1, 100, '%2', '%3', %4, '%5', '%6')"_s.arg(30000 + n)
                .arg(numero, documento, valor, apoiotitulos::Data(emissao),
                     apoiotitulos::Data(emissao.addDays(30))));
        Executa(
            u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (%1, %1, %2)"_s
                .arg(30000 + n)
                .arg(20000 + n));
        Executa(
            u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (%1, %1, 2, '%2')"_s
                .arg(30000 + n)
                .arg(apoiotitulos::Data(remessa)));
    }

    void Itau(const TLayoutRetornoCNAB& layout = Itau400()) {
        Executa(u"update CONTACORRENTE set CONTACORRENTE = '03511' where PK = 21"_s);
        Layout(layout);
        int n = 0;
        for (const auto& b : boletositau::kBoletos) {
            ++n;
            Boleto(n, QString::fromLatin1(b.NossoNumero),
                   *b.Documento ? QString::fromLatin1(b.Documento) : u"PLT%1"_s.arg(n),
                   QString::number(b.Centavos / 100.0, 'f', 2), QDate(2013, 5, 2), QDate(2013, 5, 3));
        }
    }

    // The fixture's file, or a changed copy of it in the test's own folder.
    QString Arquivo(const QString& nome) {
        return QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/"_s + nome;
    }
    QString Copia(const QByteArray& conteudo, const QString& nome = u"RETORNO.RET"_s) {
        const QString a = pasta_.filePath(nome);
        QFile f(a);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return a;
    }

    std::unique_ptr<TRetornoCNAB> Form(const QString& idLctoBanco = u"FITID-0520"_s, int conta = kConta) {
        auto f = std::make_unique<TRetornoCNAB>(nullptr, idLctoBanco, conta);
        f->show();
        return f;
    }
    // The run as the clerk starts it: the file typed, a click on "Confirma".
    // Each file from its own statement line: a line is reconciled by one movement of the account.
    void Clica(const QString& arquivo, const QString& idLctoBanco = u"FITID-0520"_s) {
        auto f = Form(idLctoBanco);
        f->EdArquivo->setText(arquivo);
        QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
        liquidou_ = f->Liquidou();
    }
    bool Roda(const QString& arquivo, const QString& idLctoBanco = u"FITID-0520"_s) {
        auto f = Form(idLctoBanco);
        f->EdArquivo->setText(arquivo);
        const bool ok = f->Confirma();
        liquidou_ = f->Liquidou();
        return ok;
    }
    // Every table the return writes, counted.
    QString Estado() {
        return Valor(
                   u"select (select count(*) from LOTEBOLETOS) || '/' || (select count(*) from "
                   u"HISTORICOBOLETO)"
                   " || '/' || (select count(*) from BAIXAPAGARRECEBER) || '/' || (select count(*) from "
                   "PARCELASPAGASBAIXA) || '/' || (select count(*) from HISTORICOPARCPAGARRECEBER) || '/' || "
                   "(select count(*) from MOVTOCONTACORRENTE) || '/' || (select count(*) from "
                   "APROPRIACAOCLASSFINANCEIRA) || '/' || (select count(*) from BOLETOS where VALORNOMINAL "
                   "is "
                   "not null or DATARECEBIMENTO is not null) || '/' || (select sum(VALOREMABERTOPARCELA) "
                   "from "
                   "PARCPAGARRECEBER) from RDB$DATABASE"_s)
            .toString();
    }
    QString Texto(const QString& sql) { return Valor(sql).toString(); }

    QTemporaryDir pasta_;
    QString ini_;
    bool liquidou_ = false;
    decltype(TCvRelatorio::DialogoConfiguracao) dialogo_;
};

TEST_F(RetornoCNAB, ArquivoDoItau) {
    Itau();
    auto f = Form();
    // the account brought its bank's layout
    EXPECT_EQ(f->DbLCBConfigRetornoCNAB->GetAsTextSemLiterais().trimmed(), QString::number(kLayout));
    f->EdArquivo->setText(Arquivo(u"CNAB400ITAU.RET"_s));
    Fotografa(f.get(), u"FRetornoCNAB"_s);
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->Liquidou());
    EXPECT_TRUE(Textos.contains(u"Operação realizada com sucesso.\r\rTítulos Liquidados..: 51\r"
                                "Boletos Cancelados..: 1"_s))
        << Textos.join(u" | "_s).toStdString();

    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 1);
    EXPECT_EQ(
        Texto(u"select DATABAIXA || '/' || PAGARRECEBER || '/' || FK_TIPOPAGAMENTORECEBIMENTO || '/' || "
              "SUPRIMEINSERTMVTOBANCO || '/' || DESCRICAOHISTORICO || '/' || VALORPAGOBAIXA || '/' || "
              "FK_CONTACORRENTE from BAIXAPAGARRECEBER"_s),
        u"2013-05-20/R/6/S/Recebimento de Boletos/2653.32/21"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA where BAIXATOTAL = 'S'"_s), 51);
    // the settled instalments have nothing left open; the cancelled boleto's is untouched
    EXPECT_EQ(Texto(u"select cast(sum(VALOREMABERTOPARCELA) as varchar(20)) from PARCPAGARRECEBER"_s),
              u"40.00"_s);
    EXPECT_EQ(
        Texto(u"select VALOR || '/' || DATAEMISSAO || '/' || DATACOMPENSACAO || '/' || IDLCTOBANCO from "
              "MOVTOCONTACORRENTE where DEBITOCREDITO = 'C'"_s),
        u"2653.32/2013-05-20/2013-05-21/FITID-0520"_s);
    EXPECT_EQ(
        Texto(u"select VALOR || '/' || FK_HISTORICOS || '/' || DATACOMPENSACAO || '/' || DESCRICAOHISTORICO "
              "from MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s),
        u"109.20/61/2013-05-21/TARIFA DE COBRANCA"_s);
    EXPECT_EQ(
        Texto(u"select cast(A.PERCENTUAL as numeric(9, 2)) || '/' || A.VALOR || '/' || A.FK_CLASSFINANCEIRA "
              u"from "
              "APROPRIACAOCLASSFINANCEIRA A join MOVTOCONTACORRENTE M on M.PK = A.FK_MOVTOCONTACORRENTE "
              "where M.DEBITOCREDITO = 'D'"_s),
        u"100.00/109.20/60"_s);
    // one batch "R" holding the 52 history rows
    EXPECT_EQ(Texto(u"select ENVIORETORNO || '/' || (select count(*) from HISTORICOBOLETO H where "
                    "H.FK_LOTEBOLETOS = L.PK) from LOTEBOLETOS L"_s),
              u"R/52"_s);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30052)"_s), 5);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 7);
    EXPECT_EQ(Texto(u"select VALORNOMINAL || '/' || VALORJUROSRECEBIDO || '/' || DATACREDITO || '/' || "
                    "VALORDESPESACOBRANCA from BOLETOS where PK = 30041"_s),
              u"47.67/1.02/2013-05-21/2.10"_s);

    // the same file again: the question, and "Não" stops
    const QString antes = Estado();
    Textos.clear();
    Respostas = {7};
    EXPECT_FALSE(Roda(Arquivo(u"CNAB400ITAU.RET"_s)));
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos[0].startsWith(u"Arquivo de retorno já processado em "_s)) << Textos[0].toStdString();
    EXPECT_TRUE(Textos[0].endsWith(u"Processar novamente?"_s));
    EXPECT_EQ(Estado(), antes);
    // "Sim": the boletos are no longer waiting for the bank, so nothing more happens
    Respostas = {6};
    EXPECT_TRUE(Roda(Arquivo(u"CNAB400ITAU.RET"_s)));
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Estado(), antes);
}

TEST_F(RetornoCNAB, AberturaRespondeSeLiquidou) {
    Itau();
    QStringList pedidos;
    DadosSeguranca().LeDireitosForm = [&pedidos](int, int, const QString& nome) {
        pedidos << nome;
        return TDireitosForm{true, true, true, true, true};
    };
    const QString arquivo = Arquivo(u"CNAB400ITAU.RET"_s);
    const auto roda = [&] {
        // the modal form is looked for once the opener's loop runs
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* f = qobject_cast<TRetornoCNAB*>(w);
                if (!f || !f->isVisible()) continue;
                timer->stop();
                timer->deleteLater();
                f->EdArquivo->setText(arquivo);
                f->Confirma();
                return;
            }
        });
        timer->start();
        return ExecutaAbertura(u"AbreRetornoCNAB"_s, nullptr, {u"FITID-9"_s, kConta}).toBool();
    };
    EXPECT_TRUE(roda());
    EXPECT_EQ(Texto(u"select IDLCTOBANCO from MOVTOCONTACORRENTE where DEBITOCREDITO = 'C'"_s), u"FITID-9"_s);
    // nothing left to settle: False
    Respostas = {6};
    EXPECT_FALSE(roda());
    EXPECT_TRUE(pedidos.contains(u"RetornoCNAB"_s));
    DadosSeguranca().LeDireitosForm = nullptr;
}

TEST_F(RetornoCNAB, ParesDoSicoob) {
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '48981' where PK = 21"_s);
    Layout(Sicoob240());
    Boleto(1, u"83"_s, u"000000000000001"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    Boleto(2, u"116"_s, u"000000000000012"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    Boleto(3, u"123"_s, u"000000000000013"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SICOOB.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Texto(u"select list(VALORBAIXA, ';') from (select VALORBAIXA from PARCELASPAGASBAIXA order by PK)"_s),
        u"2.00;2.00;2.00"_s);
    EXPECT_EQ(Texto(u"select list(VALOR, ';') from (select VALOR from MOVTOCONTACORRENTE order by PK)"_s),
              u"6.00;5.10"_s);
}

// The Sicoob file as an e-mail client hands it over (a byte-order mark before the header, a DOS
// end-of-file byte and a blank line after the trailer) settles the same boletos; a statement
// line's identifier of 255 characters goes whole into the credit movement.
TEST_F(RetornoCNAB, ArquivoComoOBancoEntregaEIdentificadorLongo) {
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '48981' where PK = 21"_s);
    Layout(Sicoob240());
    Boleto(1, u"83"_s, u"000000000000001"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    Boleto(2, u"116"_s, u"000000000000012"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    Boleto(3, u"123"_s, u"000000000000013"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    const QString id = u"FITID-"_s + QString(245, u'9') + u"0001"_s;
    ASSERT_EQ(id.size(), 255);
    const QByteArray conteudo = "\xEF\xBB\xBF" + LeFixture(u"CNAB240SICOOB.RET"_s) + "\r\n\x1A";
    ASSERT_TRUE(Roda(Copia(conteudo), id)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Texto(u"select list(VALORBAIXA, ';') from (select VALORBAIXA from PARCELASPAGASBAIXA order by PK)"_s),
        u"2.00;2.00;2.00"_s);
    EXPECT_EQ(Texto(u"select IDLCTOBANCO from MOVTOCONTACORRENTE where DEBITOCREDITO = 'C'"_s), id);
}

TEST_F(RetornoCNAB, SantanderConfirmaELiquidaUmaVez) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Texto(u"select list(FK_STATUSBOLETO, ';') from (select FK_STATUSBOLETO from HISTORICOBOLETO where "
              "FK_LOTEBOLETOS is not null order by PK)"_s),
        u"3;7"_s);
    EXPECT_EQ(Conta(u"select count(*) from PARCELASPAGASBAIXA"_s), 1);
    EXPECT_EQ(Texto(u"select NOSSONUMERO from BOLETOS where PK = 30001"_s), u"1406"_s);
    EXPECT_EQ(Texto(u"select DATACOMPENSACAO from MOVTOCONTACORRENTE where DEBITOCREDITO = 'C'"_s),
              u"2016-04-04"_s);
    EXPECT_EQ(LeIniString(u"Client"_s, u"DirRetCNABCobr"_s, QString()),
              QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/"_s);
}

// The boleto's only instalment was cancelled: nothing is settled, and the 10,00 the bank paid is
// credited to the account on a movement of its own, named for the clerk.
TEST_F(RetornoCNAB, ParcelaCanceladaNaoEBaixada) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    apoiotitulos::TDados(*cenario_).Ocorrencia(900, 20001, 8, QDate(2016, 3, 25));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(
        Texto(u"select list(DEBITOCREDITO || VALOR || '/' || coalesce(FK_BAIXAPAGARRECEBER, 0) || '/' || "
              "DATACOMPENSACAO) from MOVTOCONTACORRENTE"_s),
        u"C10.00/0/2016-04-04"_s);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 7);
    EXPECT_TRUE(Textos.last().contains(u"Parcela P20001 do boleto 1406"_s)) << Textos.last().toStdString();
}

TEST_F(RetornoCNAB, SemHistoricoDeTarifaNaoHaMovimentoDeTarifa) {
    Configura(u"FK_HISTORICOTARIFACOBRANCA = null"_s);
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s)));
    EXPECT_EQ(Texto(u"select list(DEBITOCREDITO || VALOR) from MOVTOCONTACORRENTE"_s), u"C10.00"_s);
}

TEST_F(RetornoCNAB, HistoricoDeTarifaSemClasse) {
    Configura(u"FK_HISTORICOTARIFACOBRANCA = 62"_s);
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s)));
    EXPECT_EQ(Texto(u"select VALOR || '/' || FK_HISTORICOS || '/' || coalesce(DESCRICAOHISTORICO, '') from "
                    "MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s),
              u"3.92/62/"_s);
    EXPECT_EQ(Conta(u"select count(*) from APROPRIACAOCLASSFINANCEIRA"_s), 0);
}

TEST_F(RetornoCNAB, SomenteRejeicoesNaoGravaNada) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    // the confirmation turned into a rejection with two reasons
    QByteArray conteudo = LeFixture(u"CNAB240SANTANDER.RET"_s);
    conteudo.replace("0339692300001T 02", "0339692300001T 03");
    const int t = conteudo.indexOf("0339692300001T");
    // 15 is one of the reasons delivered for the account's bank (341), 01 is none of them
    conteudo.replace(t + 208, 10, "1501      ");
    const QString antes = Estado();
    auto f = Form();
    f->CkSomenteRejeicoes->setChecked(true);
    f->EdArquivo->setText(Copia(conteudo));
    EXPECT_TRUE(f->Confirma());
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(Textos.contains(
        u"Foram encontradas rejeições no arquivo de retorno e um relatório contendo os erros será impresso"_s));
    ASSERT_EQ(f->RelatorioRejeicoes().size(), 4);
    EXPECT_EQ(f->RelatorioRejeicoes()[2],
              u"0000001406           1406         15  Nosso número em duplicidade no mesmo movimento"_s);
    EXPECT_EQ(f->RelatorioRejeicoes()[3], u"0000001406           1406         01"_s);
}

TEST_F(RetornoCNAB, FalhasNaoGravamNada) {
    Itau();
    const QByteArray itau = LeFixture(u"CNAB400ITAU.RET"_s);
    QByteArray letra = itau;
    letra[401 + 260] = 'X'; // the amount paid of the first detail
    QByteArray emissao = itau;
    emissao.replace(401 + 110, 6, "010513"); // settled before the 02/05/2013 issue
    struct Caso {
        QByteArray conteudo;
        QString mensagem;
    } casos[] = {
        {itau.left(itau.size() - 401), u"Registro Trailer não localizado."_s},
        {itau.mid(401), u"Registro Header não localizado."_s},
        {letra, u"Linha 2: valor inválido na coluna 254."_s},
        {emissao,
         u"A Data de Baixa não pode ser inferior que a Data de Emissão do Boleto.\rNúmero do Boleto: 11 / "
         "Número Documento: PLT1"_s},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        Textos.clear();
        EXPECT_FALSE(Roda(Copia(c.conteudo)));
        EXPECT_FALSE(liquidou_);
        EXPECT_EQ(Estado(), antes) << c.mensagem.toStdString();
        EXPECT_TRUE(Textos.contains(c.mensagem)) << Textos.join(u" | "_s).toStdString();
    }
    // the database refuses the last row of the apply (the fee movement): nothing of the run stays
    Executa(u"create trigger TG_TESTE_FALHA for MOVTOCONTACORRENTE active before insert position 99 as\n"
            "begin if (new.DEBITOCREDITO = 'D') then exception E_REGRAFINANCEIRA 'falha de teste'; end"_s);
    Textos.clear();
    EXPECT_FALSE(Roda(Arquivo(u"CNAB400ITAU.RET"_s)));
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Estado(), antes);
    Executa(u"drop trigger TG_TESTE_FALHA"_s);
    // another account's file (the account's number changed under its open boletos by hand: the
    // database refuses that to the register)
    Executa(u"alter trigger CONTACORRENTE_CHAVEBOLETOS inactive"_s);
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '03512' where PK = 21"_s);
    Executa(u"alter trigger CONTACORRENTE_CHAVEBOLETOS active"_s);
    Textos.clear();
    EXPECT_FALSE(Roda(Arquivo(u"CNAB400ITAU.RET"_s)));
    EXPECT_TRUE(Textos.contains(u"Conta Corrente diferente da selecionada."_s));
    EXPECT_EQ(Estado(), antes);
}

// A clerk's note ("Alterado") after the remittance closes nothing: the bank's settlement settles
// the boleto and credits the account.
// BRB's own return file through the layout a new database delivers for it (the account's bank
// points to it): its settlement of 264,92 on 26/07/2012 settles the boleto of the sequence the file
// carries (78519) and no other, the account is credited what the bank paid on the credit date, and
// no fee is debited (the file has none).
TEST_F(RetornoCNAB, ArquivoDoBRBComOLayoutEntregue) {
    Executa(u"update BANCOS set FK_CONFIGURACAORETORNOCNAB = (select PK from CONFIGURACAORETORNOCNAB "
            "where CODIGO = 70400) where PK = 1"_s);
    Boleto(1, u"78519"_s, u"6969"_s, u"264.92"_s, QDate(2012, 7, 1), QDate(2012, 7, 2));
    Boleto(2, u"785190"_s, u"6970"_s, u"264.92"_s, QDate(2012, 7, 1), QDate(2012, 7, 2));
    auto f = Form();
    EXPECT_EQ(f->DbLCBConfigRetornoCNAB->GetAsTextSemLiterais().trimmed(), u"70400"_s);
    f->EdArquivo->setText(Arquivo(u"cnab-retorno/CNAB400BANCOBRASILIA.RET"_s));
    ASSERT_TRUE(f->Confirma()) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(f->Liquidou());
    EXPECT_TRUE(Textos.contains(u"Operação realizada com sucesso.\r\rTítulos Liquidados..: 1"_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 7);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30002)"_s), 2);
    EXPECT_EQ(Texto(u"select DATABAIXA || '/' || VALORPAGOBAIXA from BAIXAPAGARRECEBER"_s),
              u"2012-07-26/264.92"_s);
    EXPECT_EQ(Texto(u"select VALOR || '/' || DATAEMISSAO || '/' || DATACOMPENSACAO from MOVTOCONTACORRENTE "
                    "where DEBITOCREDITO = 'C'"_s),
              u"264.92/2012-07-26/2012-07-26"_s);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s), 0);
    EXPECT_EQ(Texto(u"select VALORNOMINAL || '/' || VALORJUROSRECEBIDO || '/' || DATACREDITO from BOLETOS "
                    "where PK = 30001"_s),
              u"264.92/29.44/2012-07-26"_s);
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20001"_s),
        u"0.00"_s);
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20002"_s),
        u"264.92"_s);
}

TEST_F(RetornoCNAB, BoletoComObservacaoELiquidado) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA, OBSERVACAO) "
            "values (39001, 30001, 6, '2016-03-25', 'cliente pediu segunda via')"_s);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 2);
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_TRUE(liquidou_);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 7);
    EXPECT_EQ(Texto(u"select VALOR || '/' || FK_CONTACORRENTE from MOVTOCONTACORRENTE where DEBITOCREDITO = 'C'"_s),
              u"10.00/21"_s);
}

// A later file repeating the line of a boleto settled by an earlier one: the settled boleto is
// named and told, and the open boleto whose number and document begin with its own is untouched.
TEST_F(RetornoCNAB, LinhaRepetidaEmOutroArquivoNaoLiquidaOutroBoleto) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    Boleto(2, u"14060"_s, u"00000014060"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (39001, 30001, 7, "
            "'2016-03-30')"_s);
    apoiotitulos::TDados(*cenario_).Ocorrencia(900, 20001, 7, QDate(2016, 3, 30));
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Conta(u"select count(*) from BAIXAPAGARRECEBER"_s), 0);
    EXPECT_EQ(Conta(u"select count(*) from MOVTOCONTACORRENTE"_s), 0);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30002)"_s), 2);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().contains(u"boleto 1406 / documento 0000001406 já liquidado"_s))
        << Textos.last().toStdString();
}

// A line one byte longer than the layout's record: refused, named, nothing recorded.
TEST_F(RetornoCNAB, LinhaMaisLongaNaoGravaNada) {
    Itau();
    QByteArray itau = LeFixture(u"CNAB400ITAU.RET"_s);
    itau.insert(401 * 3 + 100, 'X');
    const QString antes = Estado();
    EXPECT_FALSE(Roda(Copia(itau)));
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(Textos.contains(
        u"Linha 4 com 401 caracteres: o registro deste layout tem 400. O arquivo não foi processado."_s))
        << Textos.join(u" | "_s).toStdString();
}

TEST_F(RetornoCNAB, ParIncompletoNaoGravaNada) {
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '48981' where PK = 21"_s);
    Layout(Sicoob240());
    Boleto(1, u"83"_s, u"000000000000001"_s, u"2.00"_s, QDate(2015, 8, 1), QDate(2015, 8, 2));
    const QList<QByteArray> s = LeFixture(u"CNAB240SICOOB.RET"_s).split('\n');
    const auto junta = [&](std::initializer_list<int> quais) {
        QByteArray r;
        for (int q : quais)
            r += s[q] + '\n';
        return r;
    };
    struct Caso {
        QByteArray conteudo;
        QString mensagem;
    } casos[] = {
        // a pair cut by the end of the file (its trailer checked first: the trailer is there)
        {junta({0, 1, 2, 3, 4, 9}), u"Registro Detail 2 não encontrado em linha:6"_s},
        {junta({0, 1, 2, 4, 5, 9}), u"Registro Detail 2 não encontrado em linha:4"_s},
    };
    const QString antes = Estado();
    for (const Caso& c : casos) {
        Textos.clear();
        EXPECT_FALSE(Roda(Copia(c.conteudo)));
        EXPECT_EQ(Estado(), antes);
        EXPECT_TRUE(Textos.contains(c.mensagem)) << Textos.join(u" | "_s).toStdString();
    }
}

// A layout whose paid value has a column and no width (stored before the editor refused it): the
// run is refused naming the field, and nothing is recorded.
TEST_F(RetornoCNAB, LayoutSemTamanhoDoValorPagoNaoProcessa) {
    TLayoutRetornoCNAB l = Itau400();
    l.ValorPago.Tamanho = 0;
    Itau(l);
    const QString antes = Estado();
    Clica(Arquivo(u"CNAB400ITAU.RET"_s));
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(
        Textos.contains(u"A configuração de retorno lê o campo Valor Pago na coluna 254 sem informar o "
                        "tamanho. Corrija a configuração de retorno antes de processar o arquivo."_s))
        << Textos.join(u" | "_s).toStdString();
}

// One file of lines of every kind, through the form and the server: each line's movements, the
// state of its boleto's instalments and its note; every cent the file paid is settled, credited
// apart or named, and the summary counts what was not booked.
TEST_F(RetornoCNAB, CadaLinhaBaixadaOuNomeada) {
    Layout(LayoutCurto());
    const QDate emissao(2026, 3, 1), remessa(2026, 3, 2);
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, emissao, remessa);
    Boleto(2, u"102"_s, u"D2"_s, u"50.00"_s, emissao, remessa);
    Boleto(3, u"103"_s, u"D3"_s, u"100.00"_s, emissao, remessa);
    // 13 ("Y") settled before, its instalment too; 130 ("X1") open
    Boleto(4, u"13"_s, u"Y"_s, u"50.00"_s, emissao, remessa);
    Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (39004, 30004, 7, "
            "'2026-03-05')"_s);
    apoiotitulos::TDados(*cenario_).Ocorrencia(904, 20004, 7, QDate(2026, 3, 5));
    Boleto(6, u"130"_s, u"X1"_s, u"80.00"_s, emissao, remessa);
    // 107: two instalments of 50,00, the second cancelled
    Boleto(7, u"107"_s, u"D7"_s, u"50.00"_s, emissao, remessa);
    apoioboletos::ParcelaBoleto(*cenario_, 10057, 20057, emissao.addDays(60), u"50.00"_s, 100, 1, emissao);
    Executa(
        u"insert into BOLETOPARCPAGARRECEBER (PK, FK_BOLETOS, FK_PARCPAGARRECEBER) values (30057, 30007, 20057)"_s);
    Executa(u"update BOLETOS set VALOR = 100 where PK = 30007"_s);
    apoiotitulos::TDados(*cenario_).Ocorrencia(907, 20057, 8, QDate(2026, 3, 5));
    Boleto(8, u"108"_s, u"D8"_s, u"100.00"_s, emissao, remessa);
    const QString arquivo = Copia(ArquivoCurto({
        {.Numero = "101", .Documento = "D1"},                                   // line 2: nothing paid
        {.Numero = "102", .Documento = "D2", .Pago = 5000},                     // 3: settled
        {.Numero = "103", .Documento = "D3", .Ocorrencia = "07", .Pago = 6000}, // 4: in part
        {.Numero = "103", .Documento = "D3", .Pago = 4000},                     // 5: the rest
        {.Numero = "13", .Documento = "X", .Pago = 5000},                       // 6: 13 is not "X"
        {.Numero = "107", .Documento = "D7", .Pago = 10000},                    // 7: 50 not applied
        {.Numero = "108", .Documento = "D8", .Pago = 99999999},                 // 8: held
        {.Numero = "13", .Documento = "Y", .Ocorrencia = "09"},                 // 9: closed
        {.Numero = "999", .Documento = "ZZ", .Pago = 1000},                     // 10: unknown
    }));
    Clica(arquivo);
    EXPECT_TRUE(liquidou_);
    ASSERT_FALSE(Textos.isEmpty());
    const QString resumo = Textos.last();
    EXPECT_TRUE(resumo.startsWith(
        u"Retorno aplicado em parte: há pagamentos retidos para conferência e linhas não aplicadas.\r\r"
        "Títulos Liquidados..: 4\r"
        "Linhas Não Aplicadas: 4\rPagamentos Retidos..: 1\rValor Não Aplicado..: 50,00\r\r"_s))
        << resumo.toStdString();
    struct Linha {
        int parcela;        // its instalment
        const char* aberto; // what the instalment has open after the run
        const char* nota;   // in the summary ("" none)
    } linhas[] = {
        {20001, "100.00",
         "Linha 2: boleto 101 / documento D1 liquidado sem valor pago no arquivo; nada foi baixado."},
        {20002, "0.00", ""},
        {20003, "0.00", ""},
        {20004, "50.00",
         "Linha 6: nenhum boleto da conta com o número 13 / documento X, valor pago 50,00; nada foi "
         "alterado."},
        {20006, "80.00", ""},
        {20007, "0.00",
         "Linha 7: boleto 107 / documento D7: 50,00 dos 100,00 pagos não couberam em parcela em "
         "aberto; creditados na conta como valor não aplicado, para conferência."},
        {20057, "50.00",
         "Parcela P20057 do boleto 107 já baixada, cancelada ou renegociada: não foi baixada novamente."},
        {20008, "100.00",
         "Linha 8: boleto 108 / documento D8 pago 999.999,99, acima do que o banco poderia cobrar "
         "(100,00 com juros e multa); aguarda a confirmação do valor com o banco e nada foi baixado."},
        {0, "",
         "Linha 9: baixa/cancelamento (ocorrência 09) do boleto 13 / documento Y já liquidado; nada foi "
         "alterado."},
        {0, "",
         "Linha 10: nenhum boleto da conta com o número 999 / documento ZZ, valor pago 10,00; nada foi "
         "alterado."},
    };
    for (const Linha& l : linhas) {
        if (l.parcela) {
            EXPECT_EQ(
                Texto(
                    u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = %1"_s
                        .arg(l.parcela)),
                QString::fromLatin1(l.aberto))
                << l.parcela;
        }
        if (*l.nota) {
            EXPECT_TRUE(resumo.contains(QString::fromUtf8(l.nota))) << l.nota;
        }
    }
    // one settlement of 200,00 (50 + 60 + 40 + 50) credited as such, and the 50,00 no instalment
    // took credited on its own
    EXPECT_EQ(Texto(u"select cast(VALORPAGOBAIXA as varchar(20)) from BAIXAPAGARRECEBER"_s), u"200.00"_s);
    EXPECT_EQ(
        Texto(u"select list(VALORPARCELAPAGO || ':' || VALORBAIXA || ':' || BAIXATOTAL, ' ') from (select * "
              "from PARCELASPAGASBAIXA order by PK)"_s),
        u"50.00:50.00:S 60.00:60.00:N 40.00:40.00:S 50.00:50.00:S"_s);
    EXPECT_EQ(Texto(u"select list(VALOR || '/' || trim(iif(FK_BAIXAPAGARRECEBER is null, 'avulso', "
                    u"'baixa')), ' ') from "
                    "(select * from MOVTOCONTACORRENTE where DEBITOCREDITO = 'C' order by PK)"_s),
              u"50.00/avulso 200.00/baixa"_s);
    EXPECT_EQ(
        Texto(u"select DESCRICAOHISTORICO from MOVTOCONTACORRENTE where FK_BAIXAPAGARRECEBER is null"_s),
        u"Retorno de Boletos: valor não aplicado do boleto 107 / documento D7 (linha 7)"_s);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30006)"_s), 2);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30008)"_s), 2);
    EXPECT_EQ(Conta(u"select FK_STATUS from P_STATUSBOLETO(30001)"_s), 2);
}

// A payment in part, then the bank's later files: the rest is settled on the boleto settled in
// part; a payment beyond what is still open settles what is open and the excess is credited
// apart, named as a possible duplicate; a payment with nothing open books nothing and is named.
TEST_F(RetornoCNAB, RestoDeUmPagamentoParcialEmOutroArquivo) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    Clica(Copia(ArquivoCurto({{.Numero = "101", .Documento = "D1", .Ocorrencia = "07", .Pago = 6000}}),
                u"A.RET"_s));
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20001"_s),
        u"40.00"_s);
    Clica(
        Copia(
            ArquivoCurto(
                {{.Numero = "101", .Documento = "D1", .Data = "150326", .Credito = "160326", .Pago = 10000}}),
            u"B.RET"_s),
        u"FITID-0521"_s);
    EXPECT_TRUE(liquidou_);
    EXPECT_TRUE(
        Textos.last().contains(u"Linha 2: boleto 101 / documento D1: 60,00 dos 100,00 pagos não couberam "
                               "em parcela em aberto (pagamento em duplicidade?)"_s))
        << Textos.last().toStdString();
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20001"_s),
        u"0.00"_s);
    EXPECT_EQ(Texto(u"select list(VALORPAGOBAIXA, ' ') from (select * from BAIXAPAGARRECEBER order by PK)"_s),
              u"60.00 40.00"_s);
    EXPECT_EQ(Texto(u"select list(VALOR, ' ') from (select * from MOVTOCONTACORRENTE order by PK)"_s),
              u"60.00 60.00 40.00"_s);
    // the boleto keeps the sum of what the bank received
    EXPECT_EQ(Texto(u"select cast(VALORNOMINAL as varchar(20)) from BOLETOS where PK = 30001"_s),
              u"160.00"_s);
    // a third file: nothing left open
    const QString antes = Estado();
    Clica(
        Copia(
            ArquivoCurto(
                {{.Numero = "101", .Documento = "D1", .Data = "200326", .Credito = "210326", .Pago = 4000}}),
            u"C.RET"_s),
        u"FITID-0522"_s);
    EXPECT_FALSE(liquidou_);
    EXPECT_EQ(Estado(), antes);
    EXPECT_TRUE(Textos.last().contains(
        u"Linha 2: boleto 101 / documento D1 já liquidado (pagamento em duplicidade?), "
        "valor pago 40,00; o pagamento não foi baixado."_s))
        << Textos.last().toStdString();
}

// A return whose credit would fall within the account's concluded reconciliation is refused
// before anything is written, naming the account and the date.
TEST_F(RetornoCNAB, CreditoEmPeriodoConciliadoRecusado) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    const QString arquivo = Copia(ArquivoCurto({{.Numero = "101", .Documento = "D1", .Pago = 10000}}));
    // paid 10/03, credited 11/03: the movements are issued on the first and cleared on the second
    struct Caso {
        const char* concluida;
        const char16_t* ate; // empty: processed
    } const casos[] = {
        {"2026-03-11", u"11/03/2026"},
        {"2026-03-10", u"10/03/2026"},
        {"2026-03-09", u""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.concluida);
        // the file's account number set by hand under the open boletos (the register may not)
        Executa(u"alter trigger CONTACORRENTE_CHAVEBOLETOS inactive"_s);
        Executa(u"update CONTACORRENTE set CONTACORRENTE = '4455', CONCILIACAOCONCLUIDA = '%1' where PK = 21"_s.arg(
            QLatin1String(c.concluida)));
        Executa(u"alter trigger CONTACORRENTE_CHAVEBOLETOS active"_s);
        const QString antes = Estado();
        Clica(arquivo);
        const QString ate = QString::fromUtf16(c.ate);
        if (ate.isEmpty()) {
            EXPECT_TRUE(liquidou_);
            EXPECT_EQ(Texto(u"select cast(VALOR as varchar(20)) from MOVTOCONTACORRENTE"_s), u"100.00"_s);
            continue;
        }
        EXPECT_FALSE(liquidou_);
        EXPECT_EQ(Estado(), antes);
        EXPECT_TRUE(Textos.contains(u"A Conta Corrente 4455 tem a conciliação concluída até %1, e os lançamentos "
                                    "deste retorno seriam datados de 10/03/2026. Nada foi gravado: reabra a "
                                    "conciliação da conta para processar o arquivo."_s.arg(ate)))
            << Textos.join(u" | "_s).toStdString();
    }
}

// A file that only protests and sends to the notary keeps its batch all the same: brought back, it
// is recognised, and "Não" leaves the instalments' history as it was.
TEST_F(RetornoCNAB, ArquivoSoDeProtestosReconhecidoAoVoltar) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    Boleto(2, u"102"_s, u"D2"_s, u"50.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    const QString arquivo = Copia(ArquivoCurto({{.Numero = "101", .Documento = "D1", .Ocorrencia = "19"},
                                                {.Numero = "102", .Documento = "D2", .Ocorrencia = "23"}}));
    Clica(arquivo);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().contains(u"Títulos Protestados.: 1\rTítulos Em Cartório.: 1"_s))
        << Textos.last().toStdString();
    const auto historicos = [this] {
        return Conta(
            u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_STATUSPARCPAGARRECEBER in (4, 6)"_s);
    };
    EXPECT_EQ(historicos(), 2);
    const QString antes = Estado();
    Textos.clear();
    Respostas = {7};
    Clica(arquivo);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos[0].startsWith(u"Arquivo de retorno já processado em "_s)) << Textos[0].toStdString();
    EXPECT_EQ(historicos(), 2);
    EXPECT_EQ(Estado(), antes);
}

// A boleto still at the bank whose instalment was settled in part at the counter: the bank's
// protest after that settlement is not recorded on the instalment (the database would refuse the
// whole file) but named; the file's other lines are applied.
TEST_F(RetornoCNAB, ProtestoDeParcelaJaBaixadaNaoImpedeORetorno) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    Boleto(2, u"102"_s, u"D2"_s, u"50.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    apoiotitulos::TDados dados(*cenario_);
    dados.Baixa(950, 1, "R", QDate(2026, 3, 5));
    dados.Paga(951, 950, 20001, u"100.00"_s, u"40.00"_s, false);
    const QString arquivo = Copia(ArquivoCurto({{.Numero = "101", .Documento = "D1", .Ocorrencia = "19"},
                                                {.Numero = "102", .Documento = "D2", .Pago = 5000}}));
    Clica(arquivo);
    EXPECT_TRUE(liquidou_) << Textos.join(u" | "_s).toStdString();
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos.last().contains(
        u"Linha 2: parcela P20001 do boleto 101 baixada em 05/03/2026: protesto de 10/03/2026 não registrado nela."_s))
        << Textos.last().toStdString();
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_STATUSPARCPAGARRECEBER = 6"_s),
              0);
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20002"_s),
        u"0.00"_s);
    EXPECT_EQ(
        Texto(u"select cast(VALOREMABERTOPARCELA as varchar(20)) from PARCPAGARRECEBER where PK = 20001"_s),
        u"60.00"_s);
}

// The fee's history changed by another station after this one read the financial configuration:
// the fee movement takes the history as it stands when the file is applied.
TEST_F(RetornoCNAB, HistoricoDeTarifaMudadoPorOutraEstacao) {
    Layout(Santander240());
    Boleto(1, u"1406"_s, u"0000001406"_s, u"10.00"_s, QDate(2016, 3, 20), QDate(2016, 3, 21));
    // this station has read the configuration (61); another one saves 62
    ASSERT_EQ(ConfigFinanBoleto(u"FK_HistoricoTarifaCobranca"_s), u"61"_s);
    Executa(u"update CONFIGURACAOFINANCEIRO set FK_HISTORICOTARIFACOBRANCA = 62 where FK_EMPRESA = 1"_s);
    ASSERT_TRUE(Roda(Arquivo(u"CNAB240SANTANDER.RET"_s))) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Texto(u"select VALOR || '/' || FK_HISTORICOS from MOVTOCONTACORRENTE where DEBITOCREDITO = 'D'"_s),
        u"3.92/62"_s);
}

// The same return saved again with other line ends (a copy through an editor or an e-mail) is the
// same file: it is asked about before its partial payment is settled and its protest recorded a
// second time; "Sim" applies it as the second application of the file. A batch stored with the
// digest of the file's bytes still recognises the file.
TEST_F(RetornoCNAB, MesmoArquivoComOutrasQuebrasDeLinhaReconhecido) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    Boleto(2, u"102"_s, u"D2"_s, u"50.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    const QByteArray crlf = ArquivoCurto({{.Numero = "101", .Documento = "D1", .Ocorrencia = "07", .Pago = 6000},
                                          {.Numero = "102", .Documento = "D2", .Ocorrencia = "19"}});
    Clica(Copia(crlf, u"A.RET"_s));
    ASSERT_TRUE(liquidou_) << Textos.join(u" | "_s).toStdString();
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    const QString antes = Estado();
    Textos.clear();
    Respostas = {7};
    Clica(Copia(lf, u"B.RET"_s), u"FITID-0521"_s);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos[0].startsWith(u"Arquivo de retorno já processado em "_s)) << Textos[0].toStdString();
    EXPECT_EQ(Estado(), antes);
    // "Sim": applied again, the file's second application
    Respostas = {6};
    Clica(Copia(lf, u"B.RET"_s), u"FITID-0521"_s);
    EXPECT_EQ(Texto(u"select list(coalesce(REPETICAOARQUIVO, -1), ' ') from (select REPETICAOARQUIVO from "
                    "LOTEBOLETOS order by PK)"_s),
              u"0 1"_s);
    // a file whose batch kept the digest of its bytes
    const QByteArray outro = ArquivoCurto({{.Numero = "102", .Documento = "D2", .Ocorrencia = "23"}});
    Executa(u"insert into LOTEBOLETOS (PK, FK_EMPRESAS, ARQUIVO, DATAPROCESSAMENTO, ENVIORETORNO, RESUMOARQUIVO) "
            "values (9901, 1, 'C.RET', '2026-03-12', 'R', '%1')"_s.arg(
                QString::fromLatin1(QCryptographicHash::hash(outro, QCryptographicHash::Sha256).toHex())));
    const QString antesC = Estado();
    Textos.clear();
    Respostas = {7};
    Clica(Copia(outro, u"C.RET"_s), u"FITID-0522"_s);
    ASSERT_FALSE(Textos.isEmpty());
    EXPECT_TRUE(Textos[0].startsWith(u"Arquivo de retorno já processado em 12/03/2026"_s))
        << Textos[0].toStdString();
    EXPECT_EQ(Estado(), antesC);
}

// Two stations apply the same file at once: each asked whether it had been applied before while
// the other had not yet saved. The one that saves second is refused and records nothing: the
// protest, the rejection and the batch are recorded once.
TEST_F(RetornoCNAB, MesmoArquivoEmDuasEstacoesAoMesmoTempo) {
    Layout(LayoutCurto());
    Boleto(1, u"101"_s, u"D1"_s, u"100.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    Boleto(2, u"102"_s, u"D2"_s, u"50.00"_s, QDate(2026, 3, 1), QDate(2026, 3, 2));
    const QString arquivo =
        Copia(ArquivoCurto({{.Numero = "101", .Documento = "D1", .Ocorrencia = "19"},
                            {.Numero = "102", .Documento = "D2", .Ocorrencia = "03", .Erros = "15"}}));
    // the other station runs the same file while this one announces its rejection report, after
    // its question and before its save
    bool outraEstacao = false;
    DefineRespondedorDialogo([&](const TPerguntaDialogo& p) -> std::optional<int> {
        Textos << p.Texto;
        if (!outraEstacao && p.Texto.startsWith(u"Foram encontradas rejeições"_s)) {
            outraEstacao = true;
            auto f = Form(u"FITID-0600"_s);
            f->EdArquivo->setText(arquivo);
            QTest::mouseClick(f->BtnConfirma, Qt::LeftButton);
        }
        return p.Tipo == 3 ? 6 : 1;
    });
    Clica(arquivo);
    ASSERT_TRUE(outraEstacao);
    EXPECT_TRUE(Textos.contains(u"Este arquivo de retorno acaba de ser processado em outra estação. Nada foi "
                                "gravado: processe-o novamente para ver o que ele já registrou."_s))
        << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from LOTEBOLETOS"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOPARCPAGARRECEBER where FK_STATUSPARCPAGARRECEBER = 6"_s), 1);
    EXPECT_EQ(Conta(u"select count(*) from HISTORICOBOLETO where FK_STATUSBOLETO = 4"_s), 1);
}

// Opened from the main menu, the clerk types an account and leaves it: the layout of its bank is
// chosen; a second account whose bank has no return layout leaves the layout empty instead of the
// first bank's, which would read the file at another bank's columns.
TEST_F(RetornoCNAB, ContaDeOutroBancoSemLayoutNaoFicaComODoPrimeiro) {
    Layout(LayoutCurto());
    Executa(u"update CONTACORRENTE set CONTACORRENTE = '4455' where PK = 21"_s);
    ContaBanco(40, 237, u"0001"_s, u"7777"_s, QString(), 9, QString());
    Executa(u"update CONTACORRENTE set FK_TIPOCONTA = 1 where PK = 40"_s);
    auto f = Form(QString(), 0);
    QApplication::setActiveWindow(f.get());
    const auto conta = [&](const char* numero) {
        QLineEdit* e = f->DbLCBContaCorrente->Edit();
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(numero));
        QTest::keyClick(e, Qt::Key_Tab);
        return f->DbLCBConfigRetornoCNAB->GetAsTextSemLiterais().trimmed();
    };
    EXPECT_EQ(conta("4455"), QString::number(kLayout));
    EXPECT_EQ(conta("7777"), QString());
    EXPECT_EQ(conta("4455"), QString::number(kLayout));
}

} // namespace

} // namespace teste_f_retorno_cnab
