// The remittance layouts a new database comes with, written by the remittance form through the
// server with no layout keyed: for every bank, the bank's own sample remittance rebuilt from a
// boleto seeded with its data (every position equal but the ranges listed, each with the reason
// the sample differs), and a file of three boletos whose lines all have the bank's record length
// and end in CR LF, with header, details, trailers, counts, sequence numbers, nossos números and
// values at the positions the bank publishes.
#include "FixtureRemessa.h"
#include "banking/FGeraRemessaCNAB.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibEditDate.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_remessas_entregues {

using namespace Qt::StringLiterals;
using namespace apoioboletos;

namespace {

// Positions of a line of the sample that the layout writes otherwise, and why.
struct Diferenca {
    int linha, inicio, fim;
    const char* motivo;
};

struct Banco {
    const char* nome;
    int layout;  // the delivered layout's code
    int banco;   // the bank's code
    int tamanho; // record length
    // the account, as the sample has it
    const char *agencia, *digitoAgencia, *conta, *digitoConta, *identificacao;
    int carteira;
    // the sample's boleto
    const char *nossoNumero, *digito, *documento, *valor;
    QDate data; // issue, due and processing date
    const char *cpfEmpresa, *cnpjEmpresa, *cpfCliente;
    int estado;                      // ESTADOS key of the payer's state
    bool multa;                      // the sample's boleto has a fine of 2 % from the next day
    bool numeraLote;                 // the account numbers its remittances (the sample's is 1, else 0)
    int diasProtesto;                // the wallet's protest days
    const char* instrucao;           // the boleto's first instruction, a delivered one of the bank
    const char* amostra;             // under tests/fixtures/cnab-remessa
    std::vector<Diferenca> diferencas;
    int nnInicio, nnTamanho;         // the nosso número in the detail (CNAB 240: segment P)
};

const QDate k2015(2015, 7, 14);

// Santander 400 and 240, Banrisul 400 and Banco do Brasil 240 identify the beneficiary with a code
// longer than the 8 characters the account keeps (IDENTIFICACAOEMPRESA), so their samples cannot be
// rebuilt from an account and are not compared here.
const Banco kBancos[] = {
    {"Itau400", 341400, 341, 400, "1234", "", "12345", "1", "", 123, "123", "", "6969", "199.90", k2015,
     "12345678910", "", "12345678901", 25, true, true, 3, "", "remessa-itau-cnab400.rem",
     {{2, 111, 120, "the sample's document number is zeros; the layout writes the boleto's document"},
      {3, 2, 2, "fine code: the sample sends a value in reais (1), the layout the boleto's percentage (2)"},
      {3, 3, 10, "fine date: the sample's is the due date, the boleto's fine starts the next day"}},
     63, 8},
    {"Bradesco400", 237400, 237, 400, "12345", "", "1234567", "1", "123", 1, "123", "P", "6969", "199.90", k2015,
     "12345678901", "", "12345678901", 25, true, true, 0, "", "remessa-bradesco-cnab400.rem",
     {{2, 111, 120, "the sample's document number is \"1\"; the layout writes the boleto's document"},
      {2, 275, 314, "the sample packs street (20), city and state into the address; the layout writes the "
                    "street with its number (40), as the bank publishes"}},
     71, 11},
    {"BancoBrasil400", 1400, 1, 400, "1234", "3", "1234", "3", "1234567", 12, "123", "", "6969", "199.90",
     k2015, "12345678910", "", "12345678901", 25, true, true, 0, "", "remessa-banco-brasil-cnab400.rem",
     {{1, 130, 136, "the sample's leading agreement differs from its agreement; the layout writes the one"},
      {2, 39, 63, "the sample leaves the participant's control number blank; the layout writes the document"},
      {2, 92, 94, "wallet variation: the sample's 123, the layout's fixed 019"},
      {2, 102, 106, "the sample is a discount wallet (04DSC); the layout writes simple collection"},
      {2, 111, 120, "the sample's document number is zeros"}},
     71, 10},
    {"Nordeste400", 4400, 4, 400, "1234", "", "1234567", "1", "", 1, "123", "6", "6969", "199.90", k2015,
     "12345678901", "", "12345678901", 25, false, true, 0, "", "remessa-banco-nordeste-cnab400.rem",
     {{2, 111, 120, "the sample's document number is zeros"}}, 63, 7},
    {"Caixa240", 104240, 104, 240, "12345", "1", "55555", "0", "123456", 14, "123", "", "6969", "199.90", k2015,
     "12345678901", "", "12345678901", 25, true, true, 0, "", "remessa-caixa-cnab240.rem",
     {{1, 212, 215, "the sample's application version 1234"},
      {3, 63, 73, "the sample writes the document with leading zeros"},
      {3, 118, 126, "the sample asks for late interest by the day from the 15th, of no value"},
      {3, 196, 220, "the sample writes the document with leading zeros"},
      {5, 75, 89, "the sample sends the fine's code and date but no percentage"}},
     43, 15},
    {"Sicoob240", 756240, 756, 240, "4327", "3", "3666", "8", "", 1, "42971", "5", "6969", "50.00", k2015, "",
     "74576177000177", "82136760505", 19, false, false, 0, "", "remessa-bancoob-cnab240.rem",
     {{3, 63, 77, "the sample writes the document with leading zeros"},
      {3, 196, 221, "the sample right-aligns the document and asks to protest with no days"}},
     38, 9},
    // the sample's nosso número 07/2/00003-1: the boleto keeps the sequence, issued in 2007
    {"Sicredi240", 748240, 748, 240, "165", "", "623", "8", "", 1, "3", "1", "6969", "50.00",
     QDate(2007, 7, 14), "", "74576177000177", "82136760505", 19, false, false, 0, "",
     "remessa-sicredi-cnab240.rem",
     {{3, 63, 77, "the sample writes the document with leading zeros"},
      {3, 118, 142, "the sample asks for late interest by the day and a discount code, both of no value"},
      {3, 196, 220, "the sample right-aligns the document"}},
     41, 5},
    {"Ailos240", 85240, 85, 240, "12345", "1", "1234567", "9", "123456", 1, "123", "", "6969", "199.90", k2015,
     "12345678901", "", "12345678901", 25, true, true, 0, "", "remessa-ailos-cnab240.rem",
     {{3, 63, 77, "the sample writes the document with leading zeros"},
      {5, 67, 74, "fine date: the sample's is the due date, the boleto's fine starts the next day"}},
     46, 9},
};

class RemessasEntregues : public RemessaTeste, public ::testing::WithParamInterface<Banco> {
protected:
    void SetUp() override {
        RemessaTeste::SetUp();
        ASSERT_TRUE(pasta_.isValid());
        const Banco& b = GetParam();
        const auto txt = [](const char* s) { return *s ? u"'%1'"_s.arg(QString::fromLatin1(s)) : u"null"_s; };
        Executa(u"update EMPRESAS set NOME = 'SOCIEDADE BRASILEIRA DE ZOOLOGIA LTDA', CPF = %1, CNPJ = %2 "
                "where PK = 1"_s.arg(txt(b.cpfEmpresa), txt(b.cnpjEmpresa)));
        Executa(u"update ENTIDADES set NOME = 'PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN NEPOMUCENO',\n"
                "  CPF = '%1', CNPJ = null where PK = 101"_s.arg(QString::fromLatin1(b.cpfCliente)));
        Executa(u"insert into ENTIDADESENDERECOS (PK, FK_ENTIDADES, FK_TIPOENDERECOS, FK_ESTADOS, ENDERECO, "
                "BAIRRO,\n  CIDADE, CEP) values (101, 101, 2, %1, 'RUA RIO GRANDE DO SUL SAO PAULO MINAS CA',\n"
                "  'SAO JOSE DOS QUATRO', 'SANTA RITA DE CASSIA', '12345678')"_s.arg(b.estado));
        // the bank of that code (the scenario's own when it has one), pointing to the delivered layouts
        Executa(u"insert into BANCOS (PK, CODIGOBANCO, DESCRICAO) select 90, %1, 'BANCO %1' from RDB$DATABASE "
                "where not exists (select 1 from BANCOS where CODIGOBANCO = %1)"_s.arg(b.banco));
        Executa(u"update BANCOS set FK_CONFIGURACAOREMESSACNAB = (select PK from CONFIGURACAOREMESSACNAB "
                "where CODIGO = %1) where CODIGOBANCO = %2"_s.arg(b.layout).arg(b.banco));
        Executa(u"insert into AGENCIAS (PK, FK_BANCOS, CODIGOAGENCIA, DIGITOVERIFICADOR, NOMEAGENCIA)\n"
                "select 90, PK, '%1', %2, 'AG' from BANCOS where CODIGOBANCO = %3"_s.arg(
                    QString::fromLatin1(b.agencia), txt(b.digitoAgencia)).arg(b.banco));
        Executa(u"insert into CONTACORRENTE (PK, FK_EMPRESAS, FK_AGENCIAS, CONTACORRENTE, DIGITOVERIFICADOR, ATIVO,\n"
                "  GERACODIGOLOTEREMESSA, ULTIMOCODIGOLOTEREMESSA, IDENTIFICACAOEMPRESA)\n"
                "values (90, 1, 90, '%1', %2, 'S', '%4', 0, %3)"_s.arg(QString::fromLatin1(b.conta),
                                                                       txt(b.digitoConta), txt(b.identificacao),
                                                                       b.numeraLote ? u"S"_s : u"N"_s));
        // the wallet names no layout: the bank's delivered one is taken
        Executa(u"insert into CARTEIRASCONTACORRENTE (PK, FK_CONTACORRENTE, CODIGO, ATIVO, DIASPARAPROTESTO) "
                "values (90, 90, %1, 'S', %2)"_s.arg(b.carteira).arg(b.diasProtesto));
    }
    void BoletoDe(int pk, const char* nossoNumero, const char* digito, const char* documento, const char* valor,
                  QDate data, const char* multa) {
        const QString d = data.toString(u"yyyy-MM-dd"_s);
        Executa(u"insert into BOLETOS (PK, FK_CARTEIRASCONTACORRENTE, FK_EMPRESAS, FK_ENTIDADES, NOSSONUMERO,\n"
                "  DIGITOVERIFICADOR, NUMERODOCUMENTO, VALOR, EMISSAO, VENCIMENTO, PERCMULTA, DATAMULTA)\n"
                "values (%1, 90, 1, 101, '%2', %3, '%4', %5, '%6', '%6', %7, %8)"_s.arg(pk)
                    .arg(QString::fromLatin1(nossoNumero),
                         *digito ? u"'%1'"_s.arg(QString::fromLatin1(digito)) : u"null"_s,
                         QString::fromLatin1(documento), QString::fromLatin1(valor), d, QString::fromLatin1(multa),
                         *multa == '0' ? u"null"_s : u"'%1'"_s.arg(data.addDays(1).toString(u"yyyy-MM-dd"_s))));
        Executa(u"insert into HISTORICOBOLETO (PK, FK_BOLETOS, FK_STATUSBOLETO, DATA) values (%1, %1, 1, '%2')"_s
                    .arg(pk)
                    .arg(d));
    }
    // The file written for the bank's account and wallet, as bytes.
    QByteArray Gera(QDate data) {
        const Banco& b = GetParam();
        TGeraRemessaCNAB f(nullptr);
        f.show();
        f.DbLCBContaCorrente->AtribuiTexto(QString::fromLatin1(b.conta));
        EXPECT_TRUE(Sai(f.DbLCBContaCorrente));
        f.DbLCBCarteira->AtribuiTexto(QString::number(b.carteira));
        EXPECT_TRUE(Sai(f.DbLCBCarteira));
        f.EdDataProcessamento->SetAsDate(EncodeDate(data.year(), data.month(), data.day()));
        f.EdHoraProcessamento->setText(u"16:15:15"_s);
        EXPECT_TRUE(f.Pesquisa()) << Textos.join(u" | "_s).toStdString();
        EXPECT_EQ(f.DbLCBConfigRemessa->GetAsTextSemLiterais().trimmed(), QString::number(b.layout));
        f.EdDiretorio->setText(pasta_.path());
        f.EdNomeArquivo->setText(u"remessa.rem"_s);
        EXPECT_TRUE(f.Gera()) << Textos.join(u" | "_s).toStdString();
        const QString caminho = QDir(pasta_.path()).filePath(u"remessa.rem"_s);
        const QByteArray bytes = LeArquivo(caminho);
        QFile::remove(caminho);
        return bytes;
    }
    // Lines of a file whose every line ends in CR LF and has the record length.
    QStringList Linhas(const QByteArray& bytes) {
        const Banco& b = GetParam();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
        QStringList linhas = QString::fromLatin1(bytes).split(u"\r\n"_s);
        linhas.removeLast();
        for (int i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(linhas[i].size(), b.tamanho) << "line " << i + 1 << ": " << linhas[i].toStdString();
        return linhas;
    }
    QTemporaryDir pasta_;
};

QString Campo(const QString& linha, int inicio, int fim) {
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// The bank's sample rebuilt: every position of every line as the sample has it, but the listed
// ranges.
TEST_P(RemessasEntregues, AmostraDoBanco) {
    const Banco& b = GetParam();
    BoletoDe(5001, b.nossoNumero, b.digito, b.documento, b.valor, b.data, b.multa ? "2" : "0");
    if (*b.instrucao)
        Executa(u"update BOLETOS set FK_INSTRUCOESCNAB1 = (select PK from INSTRUCOESCNAB where CODIGOBANCO = %1 "
                "and CODIGO = '%2') where PK = 5001"_s.arg(b.banco).arg(QString::fromLatin1(b.instrucao)));
    const QStringList linhas = Linhas(Gera(b.data));
    QStringList amostra = QString::fromLatin1(Fixture(QString::fromLatin1(b.amostra))).split(u'\n');
    if (!amostra.isEmpty() && amostra.last().isEmpty()) amostra.removeLast();
    ASSERT_EQ(linhas.size(), amostra.size());
    for (int i = 0; i < linhas.size(); ++i) {
        QString gerada = linhas[i], esperada = amostra[i];
        for (const Diferenca& d : b.diferencas)
            if (d.linha == i + 1) {
                gerada.replace(d.inicio - 1, d.fim - d.inicio + 1, QString(d.fim - d.inicio + 1, u'~'));
                esperada.replace(d.inicio - 1, d.fim - d.inicio + 1, QString(d.fim - d.inicio + 1, u'~'));
            }
        for (int p = 0; p < gerada.size(); p += 10)
            EXPECT_EQ(gerada.mid(p, 10), esperada.mid(p, 10)) << "line " << i + 1 << ", from " << p + 1;
    }
}

// Three boletos: the record length, the line ending, the counters and the values where the bank
// publishes them.
TEST_P(RemessasEntregues, TresBoletos) {
    const Banco& b = GetParam();
    const QDate data(2026, 3, 20);
    BoletoDe(5001, "101", "1", "A-1", "100.10", data, "0");
    BoletoDe(5002, "102", "2", "A-2", "200.20", data, "0");
    BoletoDe(5003, "103", "3", "A-3", "300.33", data, "0");
    const QStringList l = Linhas(Gera(data));
    const QString banco = u"%1"_s.arg(b.banco, 3, 10, QLatin1Char('0'));
    const QStringList valores{u"10010"_s, u"20020"_s, u"30033"_s};
    if (b.tamanho == 400) {
        ASSERT_EQ(l.size(), 5);
        EXPECT_EQ(Campo(l[0], 1, 9), u"01REMESSA"_s);
        EXPECT_EQ(Campo(l[0], 95, 100), u"200326"_s);
        EXPECT_EQ(l[4][0], u'9');
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Campo(l[i], 395, 400), u"%1"_s.arg(i + 1, 6, 10, QLatin1Char('0'))) << "line " << i + 1;
        for (int i = 0; i < 3; ++i) {
            const QString& d = l[i + 1];
            EXPECT_EQ(Campo(d, 127, 139).toLongLong(), valores[i].toLongLong());
            EXPECT_EQ(Campo(d, 121, 126), u"200326"_s);
            EXPECT_EQ(Campo(d, 109, 110), u"01"_s);
            EXPECT_EQ(Campo(d, b.nnInicio, b.nnInicio + b.nnTamanho - 1).toLongLong(), 101 + i);
        }
        if (b.banco == 33) {
            EXPECT_EQ(Campo(l[4], 2, 7), u"000005"_s);
            EXPECT_EQ(Campo(l[4], 8, 20), u"0000000060063"_s);
        }
        if (b.banco == 41) {
            EXPECT_EQ(Campo(l[4], 28, 40), u"0000000060063"_s);
        }
    } else {
        // file header, batch header, P Q R for each boleto, batch trailer, file trailer
        ASSERT_EQ(l.size(), 13);
        EXPECT_EQ(Campo(l[0], 1, 8), banco + u"00000"_s);
        EXPECT_EQ(Campo(l[1], 1, 9), banco + u"00011R"_s);
        for (int i = 0; i < 9; ++i) {
            const QString& d = l[i + 2];
            EXPECT_EQ(Campo(d, 1, 8), banco + u"00013"_s);
            EXPECT_EQ(Campo(d, 9, 13), u"%1"_s.arg(i + 1, 5, 10, QLatin1Char('0')));
            EXPECT_EQ(Campo(d, 14, 14), QString(QLatin1Char("PQR"[i % 3])));
        }
        for (int i = 0; i < 3; ++i) {
            const QString& p = l[2 + 3 * i];
            EXPECT_EQ(Campo(p, 86, 100).toLongLong(), valores[i].toLongLong());
            EXPECT_EQ(Campo(p, 78, 85), u"20032026"_s);
            EXPECT_EQ(Campo(p, b.nnInicio, b.nnInicio + b.nnTamanho - 1).toLongLong(), 101 + i);
            EXPECT_EQ(Campo(l[3 + 3 * i], 34, 73).trimmed(), u"PABLO DIEGO JOSE FRANCISCO DE PAULA JUAN"_s);
        }
        // Sicredi's number as its sample carries it: year of issue, generation byte 2, sequence, digit
        if (b.banco == 748) {
            EXPECT_EQ(Campo(l[2], 38, 57), u"262001011           "_s);
            EXPECT_EQ(Campo(l[5], 38, 57), u"262001022           "_s);
            EXPECT_EQ(Campo(l[8], 38, 57), u"262001033           "_s);
        }
        EXPECT_EQ(Campo(l[11], 1, 8), banco + u"00015"_s);
        EXPECT_EQ(Campo(l[11], 18, 23), u"000011"_s);
        if (b.banco == 756 || b.banco == 85) {
            EXPECT_EQ(Campo(l[11], 24, 29), u"000003"_s);
            EXPECT_EQ(Campo(l[11], 30, 46), u"00000000000060063"_s);
        }
        EXPECT_EQ(Campo(l[12], 1, 8), banco + u"99999"_s);
        EXPECT_EQ(Campo(l[12], 18, 23), u"000001"_s);
        EXPECT_EQ(Campo(l[12], 24, 29), u"000013"_s);
        // the file's sequence: the account's first remittance, or 0 when the account numbers none
        EXPECT_EQ(Campo(l[0], 158, 163), b.numeraLote ? u"000001"_s : u"000000"_s);
    }
}

// BRB writes its own file: a header of 39 positions that counts the file's records ("DCB", version,
// file kind, agency and account with its digit, date and time of the run), details of 400 and the
// trailer of its sample. Its sample remittance rebuilt from a boleto seeded with its data (agency
// 083, account 000049-0, wallet of modalidade 2, number 123, document 6969, 199,90 due and issued
// on 14/07/2015): every position equal but the nosso número's last two digits. The sample's "38" is
// the double digit of the ten digits 2000123070 alone; the boleto prints and the layout sends the
// digits of the whole key, agency and account included, as BRB's real boletos carry them (68 for
// this key, which opens with "000", the account having no agreement code; computed by hand).
const Banco kBRB = {"BRB400", 70400, 70, 400, "083", "", "000049", "0", "", 1, "123", "68", "6969", "199.90",
                    k2015, "12345678910", "", "12345678901", 25, false, false, 0, "",
                    "remessa-banco-brasilia-cnab400.rem",
                    {{2, 220, 221, "the sample's digits cover the number alone, not BRB's whole key"}}, 210, 12};

class RemessaBRB : public RemessasEntregues {
protected:
    void SetUp() override {
        RemessasEntregues::SetUp();
        Executa(u"update CARTEIRASCONTACORRENTE set MODALIDADE = '2' where PK = 90"_s);
    }
    // The file's lines: CR LF after each, the header of 39 positions, every other line of 400.
    QStringList LinhasBRB(const QByteArray& bytes) {
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        QStringList linhas = QString::fromLatin1(bytes).split(u"\r\n"_s);
        linhas.removeLast();
        for (int i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(linhas[i].size(), i == 0 ? 39 : 400)
                << "line " << i + 1 << ": " << linhas[i].toStdString();
        return linhas;
    }
};

TEST_P(RemessaBRB, AmostraDoBanco) {
    const Banco& b = GetParam();
    BoletoDe(5001, b.nossoNumero, b.digito, b.documento, b.valor, b.data, "0");
    const QStringList linhas = LinhasBRB(Gera(b.data));
    QStringList amostra = QString::fromLatin1(Fixture(QString::fromLatin1(b.amostra))).split(u'\n');
    if (!amostra.isEmpty() && amostra.last().isEmpty()) amostra.removeLast();
    ASSERT_EQ(linhas.size(), amostra.size());
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], amostra[0]);
    EXPECT_EQ(linhas[0], u"DCB001075" "0830000490" "20150714" "161515" "000002"_s);
    // the sample's detail field by field, as the bank lays it out
    const QString& d = linhas[1];
    const QString& e = amostra[1];
    const struct {
        int inicio, fim;
        const char* campo;
    } campos[] = {{1, 2, "registro"},          {3, 12, "agência e conta"},  {13, 26, "CPF do pagador"},
                  {27, 61, "nome"},            {62, 96, "endereço"},        {97, 111, "cidade"},
                  {112, 113, "UF"},            {114, 121, "CEP"},           {122, 122, "tipo de pessoa"},
                  {123, 135, "seu número"},    {136, 136, "modalidade"},    {137, 144, "emissão"},
                  {145, 153, "documento, moeda e banco"}, {154, 157, "agência cobradora"},
                  {158, 187, "praça"},         {188, 195, "vencimento"},    {196, 209, "valor"},
                  {210, 219, "nosso número"},  {222, 288, "juros, desconto e instruções"},
                  {289, 328, "emitente"},      {329, 400, "brancos"}};
    for (const auto& c : campos)
        EXPECT_EQ(Campo(d, c.inicio, c.fim), Campo(e, c.inicio, c.fim)) << c.campo;
    EXPECT_EQ(Campo(d, 210, 221), u"200012307068"_s);
    EXPECT_EQ(Campo(e, 210, 221), u"200012307038"_s);
    EXPECT_EQ(linhas[2], amostra[2]);
}

// Three boletos: the header counts four records, every detail carries its number with the key's
// digits (computed by hand: 101 gives 29, 102 gives 15, 103 gives 01), its value and dates, and the
// trailer numbers the fifth line.
TEST_P(RemessaBRB, TresBoletos) {
    const QDate data(2026, 3, 20);
    BoletoDe(5001, "101", "29", "A-1", "100.10", data, "0");
    BoletoDe(5002, "102", "15", "A-2", "200.20", data, "0");
    BoletoDe(5003, "103", "01", "A-3", "300.33", data, "0");
    const QStringList l = LinhasBRB(Gera(data));
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], u"DCB001075" "0830000490" "20260320" "161515" "000004"_s);
    const char* const numeros[] = {"200010107029", "200010207015", "200010307001"};
    const char* const valores[] = {"00000000010010", "00000000020020", "00000000030033"};
    for (int i = 0; i < 3; ++i) {
        const QString& d = l[i + 1];
        EXPECT_EQ(Campo(d, 1, 12), u"010830000490"_s);
        EXPECT_EQ(Campo(d, 123, 135), u"0000000000A-%1"_s.arg(i + 1));
        EXPECT_EQ(Campo(d, 136, 136), u"2"_s);
        EXPECT_EQ(Campo(d, 137, 144), u"20032026"_s);
        EXPECT_EQ(Campo(d, 188, 195), u"20032026"_s);
        EXPECT_EQ(Campo(d, 196, 209), QString::fromLatin1(valores[i]));
        EXPECT_EQ(Campo(d, 210, 221), QString::fromLatin1(numeros[i]));
    }
    EXPECT_EQ(Campo(l[4], 1, 1), u"9"_s);
    EXPECT_EQ(Campo(l[4], 395, 400), u"000005"_s);
}

INSTANTIATE_TEST_SUITE_P(BRB, RemessaBRB, ::testing::Values(kBRB),
                         [](const ::testing::TestParamInfo<Banco>& i) { return std::string(i.param.nome); });

INSTANTIATE_TEST_SUITE_P(Bancos, RemessasEntregues, ::testing::ValuesIn(kBancos),
                         [](const ::testing::TestParamInfo<Banco>& i) { return std::string(i.param.nome); });

} // namespace

} // namespace teste_remessas_entregues
