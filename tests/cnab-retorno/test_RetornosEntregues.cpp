// The return layouts a new database comes with, read from its tables and applied to the banks' own
// return files: every detail the file holds is found, and its nosso número, amount paid and fee
// are those the file carries at the positions the bank publishes (read here on their own, line by
// line, with no layout); the occurrences of the files map to the system's kinds; the header's
// account is checked where the layout says so.
#include "FixtureEmpresas.h"
#include "collection/LeitorRetornoCNAB.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Where the test itself reads a value: record (1 or 2) of the detail, 1-based column and width.
struct Pos {
    int linha, coluna, tamanho;
};

struct Caso {
    int codigo;           // the delivered layout's code
    const char* arquivo;  // under tests/fixtures
    int colunaRegistro;   // the record kind: a detail carries `detalhe` there
    char detalhe;
    int colunaSegmento;   // CNAB 240: 'T' there starts a detail of two records (T and U)
    Pos nossoNumero, pago, tarifa;
    int detalhes;         // what the file holds, counted by hand
    qint64 pagoCentavos;  // sum of the amounts paid
    qint64 tarifaCentavos;
    const char* tipos;    // "code:kind" of the occurrences the file carries (0: not mapped)
    const char* conta;    // the header's account, when the layout checks it
};

// CNAB 400: one record per detail, kind in column 1; CNAB 240: record kind in column 8, segment in 14.
const Caso kCasos[] = {
    {341400, "CNAB400ITAU.RET", 1, '1', 0, {1, 63, 8}, {1, 254, 13}, {1, 176, 13}, 52, 254832, 10920,
     "06:3 09:7", "3511"},
    {237400, "cnab-retorno/CNAB400BRADESCO.RET", 1, '1', 0, {1, 71, 11}, {1, 254, 13}, {1, 176, 13}, 6, 145000,
     800, "02:1 10:7", nullptr},
    {1400, "cnab-retorno/CBR64310.RET", 1, '7', 0, {1, 71, 10}, {1, 254, 13}, {1, 182, 7}, 26, 1005183, 13000,
     "06:3", "28935"},
    {33400, "cnab-retorno/CNAB400SANTANDER.RET", 1, '1', 0, {1, 63, 7}, {1, 254, 13}, {1, 176, 13}, 52, 254832,
     10920, "06:3 09:7", nullptr},
    {41400, "cnab-retorno/CNAB400BANRISUL.RET", 1, '1', 0, {1, 63, 8}, {1, 254, 13}, {1, 176, 13}, 1, 145000, 160,
     "06:3", nullptr},
    {4400, "cnab-retorno/CNAB400BANCONORDESTE.RET", 1, '1', 0, {1, 63, 7}, {1, 254, 13}, {1, 176, 13}, 1, 17500,
     260, "06:3", "5691"},
    {1240, "cnab-retorno/CNAB240.RET", 8, '3', 14, {1, 45, 10}, {2, 78, 15}, {1, 199, 15}, 35, 2188094, 3605,
     "17:3", "5432"},
    {33240, "CNAB240SANTANDER.RET", 8, '3', 14, {1, 41, 12}, {2, 78, 15}, {1, 194, 15}, 2, 2000, 392,
     "02:1 06:3", nullptr},
    {756240, "CNAB240SICOOB.RET", 8, '3', 14, {1, 38, 9}, {2, 78, 15}, {1, 199, 15}, 3, 600, 510, "06:3",
     "48981"},
    {748240, "cnab-retorno/CNAB240SICREDI.CRT", 8, '3', 14, {1, 38, 8}, {2, 78, 15}, {1, 199, 15}, 2, 0, 380,
     "02:1 28:0", "4146"},
    {85240, "cnab-retorno/CNAB240AILOS.RET", 8, '3', 14, {1, 46, 9}, {2, 78, 15}, {1, 199, 15}, 3, 600, 510,
     "06:3", "48981"},
};

QByteArray Arquivo(const char* nome) {
    QFile f(QStringLiteral(LUMETRA_SOURCE_DIR) + u"/tests/fixtures/"_s + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// What the file says, read line by line at the test's own positions.
struct Detalhe {
    QString nossoNumero;
    qint64 pago = 0, tarifa = 0;
    QString ocorrencia;
};

std::vector<Detalhe> LeDireto(const Caso& c, const QByteArray& bytes) {
    const QStringList linhas = QString::fromLatin1(bytes).split(u'\n');
    const auto campo = [](const QString& l, int coluna, int tamanho) { return l.mid(coluna - 1, tamanho); };
    std::vector<Detalhe> r;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString& l = linhas[i];
        if (l.size() < c.colunaRegistro || l[c.colunaRegistro - 1] != QLatin1Char(c.detalhe)) continue;
        if (c.colunaSegmento && l.mid(c.colunaSegmento - 1, 1) != u"T"_s) continue;
        const QString segundo = c.colunaSegmento ? linhas.value(i + 1) : l;
        const auto valor = [&](const Pos& p) {
            return campo(p.linha == 1 ? l : segundo, p.coluna, p.tamanho).trimmed().toLongLong();
        };
        Detalhe d;
        d.nossoNumero = QString::number(valor(c.nossoNumero));
        d.pago = valor(c.pago);
        d.tarifa = valor(c.tarifa);
        d.ocorrencia = campo(l, c.colunaSegmento ? 16 : 109, 2);
        r.push_back(d);
    }
    return r;
}

class RetornosEntregues : public EmpresasTeste {
protected:
    // The delivered layout of that code, as the return form reads it.
    TLayoutRetornoCNAB Layout(int codigo) {
        const int pk = Conta(u"select PK from CONFIGURACAORETORNOCNAB where CODIGO = %1"_s.arg(codigo));
        EXPECT_NE(pk, 0) << codigo;
        const auto n = [&](const char* coluna) {
            return Conta(u"select coalesce(%1, 0) from CONFIGURACAORETORNOCNAB where PK = %2"_s.arg(
                QString::fromLatin1(coluna)).arg(pk));
        };
        const auto t = [&](const char* coluna) {
            return Valor(u"select coalesce(%1, '') from CONFIGURACAORETORNOCNAB where PK = %2"_s.arg(
                             QString::fromLatin1(coluna)).arg(pk))
                .toString();
        };
        const auto pos = [&](const char* nome, bool tamanho = true) {
            const QString s = QString::fromLatin1(nome);
            TPosicaoRetornoCNAB p;
            p.Linha = n((s + u"LINHA"_s).toLatin1().constData());
            p.Coluna = n((s + u"COLUNA"_s).toLatin1().constData());
            if (tamanho) p.Tamanho = n((s + u"TAMANHO"_s).toLatin1().constData());
            return p;
        };
        TLayoutRetornoCNAB l;
        l.MascaraData = t("MASCARADATA").trimmed();
        l.IdentificadorColuna = n("IDENTIFICADORCOLUNA");
        l.IdentificadorHeader = t("IDENTIFICADORHEADERVALOR");
        l.IdentificadorDetail = t("IDENTIFICADORDETAILVALOR");
        l.IdentificadorTrailer = t("IDENTIFICADORTRAILERVALOR");
        l.DiferenciadorColuna = n("DIFERENCIADORDETAILCOLUNA");
        l.Diferenciador1 = t("DIFERENCIADORDETAIL1VALOR");
        l.Diferenciador2 = t("DIFERENCIADORDETAIL2VALOR");
        l.ContaCorrenteColuna = n("CONTACORRENTECOLUNA");
        l.ContaCorrenteTamanho = n("CONTACORRENTETAMANHO");
        l.Documento = pos("DOCUMENTOPARCELA");
        l.NossoNumero = pos("NUMERODOCUMENTO");
        l.Ocorrencia = pos("CODIGOOCORRENCIA", false);
        l.DataOcorrencia = pos("DATAOCORRENCIA", false);
        l.DataCredito = pos("DATACREDITO", false);
        l.ValorPago = pos("VALORPAGO");
        l.Abatimento = pos("VALORABATIMENTO");
        l.Desconto = pos("VALORDESCONTO");
        l.Juros = pos("VALORJUROS");
        l.Mora = pos("VALORMORA");
        l.Tarifa = pos("TARIFACOBRANCA");
        l.CodigoErroLinha = n("CODIGOERROLINHA");
        l.CodigoErroTamanho = n("CODIGOERROTAMANHO");
        const QString ocorrencias = Valor(u"select list(CODIGO || ':' || FK_TIPOOCORRENCIARETORNOCNAB, ' ') "
                                          "from OCORRENCIASRETORNOCNAB where FK_CONFIGURACAORETORNOCNAB = %1"_s.arg(pk))
                                        .toString();
        for (const QString& o : ocorrencias.split(u' ', Qt::SkipEmptyParts))
            l.Ocorrencias[o.section(u':', 0, 0)] = o.section(u':', 1).toInt();
        const QString erros = Valor(u"select list(COLUNA, ' ') from (select COLUNA from ERROSRETORNOCNAB "
                                    "where FK_CONFIGURACAORETORNOCNAB = %1 order by COLUNA) E"_s.arg(pk))
                                  .toString();
        for (const QString& e : erros.split(u' ', Qt::SkipEmptyParts))
            l.ColunasErro.push_back(e.toInt());
        return l;
    }
};

QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

TEST_F(RetornosEntregues, CadaArquivoDoBancoLidoPeloSeuLayout) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.arquivo);
        const QByteArray bytes = Arquivo(c.arquivo);
        const std::vector<Detalhe> direto = LeDireto(c, bytes);
        ASSERT_EQ(int(direto.size()), c.detalhes);

        const TLayoutRetornoCNAB layout = Layout(c.codigo);
        const TArquivoRetornoCNAB arquivo(bytes);
        EXPECT_EQ(Mensagem([&] { arquivo.VerificaEstrutura(layout, QString::fromLatin1(c.conta ? c.conta : "")); }),
                  QString());
        if (c.conta) {
            EXPECT_EQ(Mensagem([&] { arquivo.VerificaEstrutura(layout, u"999999"_s); }),
                      u"Conta Corrente diferente da selecionada."_s);
        } else {
            EXPECT_EQ(layout.ContaCorrenteTamanho, 0);
        }

        std::vector<Detalhe> lidos;
        std::map<QString, int> tipos;
        arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
            Detalhe x;
            x.nossoNumero = d.NossoNumero();
            x.pago = d.Valor(layout.ValorPago).Raw() / 100;
            x.tarifa = d.Valor(layout.Tarifa).Raw() / 100;
            lidos.push_back(x);
            tipos[d.Texto(layout.Ocorrencia.Linha, layout.Ocorrencia.Coluna, 2)] = d.TipoOcorrencia();
        });
        ASSERT_EQ(lidos.size(), direto.size());
        qint64 pago = 0, tarifa = 0;
        for (size_t i = 0; i < lidos.size(); ++i) {
            EXPECT_EQ(lidos[i].nossoNumero, direto[i].nossoNumero == u"0"_s ? QString() : direto[i].nossoNumero)
                << "detail " << i + 1;
            EXPECT_EQ(lidos[i].pago, direto[i].pago) << "detail " << i + 1;
            EXPECT_EQ(lidos[i].tarifa, direto[i].tarifa) << "detail " << i + 1;
            pago += lidos[i].pago;
            tarifa += lidos[i].tarifa;
        }
        EXPECT_EQ(pago, c.pagoCentavos);
        EXPECT_EQ(tarifa, c.tarifaCentavos);
        QStringList t;
        for (const auto& [codigo, tipo] : tipos)
            t << u"%1:%2"_s.arg(codigo).arg(tipo);
        EXPECT_EQ(t.join(u' '), QString::fromLatin1(c.tipos));
    }
}

TEST_F(RetornosEntregues, CaixaSemArquivoDeRetornoTemSeuLayoutEOcorrencias) {
    const TLayoutRetornoCNAB l = Layout(104240);
    EXPECT_EQ(l.IdentificadorColuna, 8);
    EXPECT_EQ(l.Diferenciador1, u"T"_s);
    EXPECT_EQ(l.Diferenciador2, u"U"_s);
    EXPECT_EQ(l.Ocorrencias.at(u"06"_s), 3);
    EXPECT_EQ(l.Ocorrencias.at(u"02"_s), 1);
    EXPECT_EQ(l.Ocorrencias.at(u"03"_s), 2);
}

TEST_F(RetornosEntregues, MotivosDeRejeicaoEInstrucoesDosBancos) {
    for (int banco : {1, 33, 104, 756, 748, 85}) {
        EXPECT_EQ(Valor(u"select DESCRICAO from REJEICOESCNAB where CODIGOBANCO = %1 and CODIGO = '48'"_s.arg(banco))
                      .toString(),
                  u"CEP Inválido"_s)
            << banco;
        EXPECT_EQ(Conta(u"select count(*) from REJEICOESCNAB where CODIGOBANCO = %1"_s.arg(banco)), 86) << banco;
    }
    EXPECT_EQ(Valor(u"select DESCRICAO from REJEICOESCNAB where CODIGOBANCO = 237 and CODIGO = '08'"_s).toString(),
              u"Nosso Número Inválido"_s);
    EXPECT_EQ(Valor(u"select DESCRICAO from INSTRUCOESCNAB where CODIGOBANCO = 341 and CODIGO = '09'"_s).toString(),
              u"Protestar"_s);
    // every delivered return layout maps a settlement and a confirmation
    EXPECT_EQ(Conta(u"select count(*) from CONFIGURACAORETORNOCNAB C where not exists (select 1 from "
                    "OCORRENCIASRETORNOCNAB O where O.FK_CONFIGURACAORETORNOCNAB = C.PK and "
                    "O.FK_TIPOOCORRENCIARETORNOCNAB = 3) or not exists (select 1 from OCORRENCIASRETORNOCNAB O "
                    "where O.FK_CONFIGURACAORETORNOCNAB = C.PK and O.FK_TIPOOCORRENCIARETORNOCNAB = 1)"_s),
              0);
}

TEST_F(RetornosEntregues, CredenciadorasDoMercado) {
    EXPECT_GE(Conta(u"select count(*) from CREDENCIADORASCARTAO"_s), 10);
    EXPECT_EQ(Valor(u"select CNPJ from CREDENCIADORASCARTAO where NOME = 'CIELO S.A.'"_s).toString(),
              u"01.027.058/0001-91"_s);
    EXPECT_EQ(Conta(u"select count(*) from (select NOME from CREDENCIADORASCARTAO group by NOME having count(*) > 1)"_s),
              0);
}

} // namespace
