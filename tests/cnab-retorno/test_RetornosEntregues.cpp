// The return layouts a new database comes with, read from its tables and applied to the banks' own
// return files: every detail the file holds is found, and its nosso número, amount paid and fee
// are those the file carries at the positions the bank publishes (read here on their own, line by
// line, with no layout); the occurrences of the files map to the system's kinds; the header's
// account is checked where the layout says so.
#include "FixtureEmpresas.h"
#include "collection/LeitorRetornoCNAB.h"
#include "collection/RegrasRetornoCNAB.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <functional>
#include <map>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_retornos_entregues {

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
    // Sicredi's number at 38-46 is year, byte, sequence and digit (172000595); the boleto keeps the
    // sequence
    {748240, "cnab-retorno/CNAB240SICREDI.CRT", 8, '3', 14, {1, 41, 5}, {2, 78, 15}, {1, 199, 15}, 2, 0, 380,
     "02:1 28:8", "4146"},
    {85240, "cnab-retorno/CNAB240AILOS.RET", 8, '3', 14, {1, 46, 9}, {2, 78, 15}, {1, 199, 15}, 3, 600, 510,
     "06:3", "48981"},
    // BRB's nosso número at 71-82 is modalidade, sequence, bank and digits (107851907015); the boleto
    // keeps the sequence, read at 72-77
    {70400, "cnab-retorno/CNAB400BANCOBRASILIA.RET", 1, '1', 0, {1, 72, 6}, {1, 258, 13}, {1, 180, 13}, 1, 26492,
     0, "05:3", nullptr},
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
        // the layout's code is the bank's followed by its record size
        l.OcorrenciasComMotivos = OcorrenciasComMotivosRetorno(codigo / 1000);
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
        for (const auto& [codigo, tipo] : tipos) {
            t << u"%1:%2"_s.arg(codigo).arg(tipo);
            // every occurrence the bank's file carries has a kind
            EXPECT_NE(tipo, 0) << codigo.toStdString();
        }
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
        // the standard's 86 two-digit codes (Santander's 400 return adds codes of three digits)
        EXPECT_EQ(
            Conta(u"select count(*) from REJEICOESCNAB where CODIGOBANCO = %1 and char_length(CODIGO) = 2"_s
                      .arg(banco)),
            86)
            << banco;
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

// Sicredi's return file read through its delivered layout finds the boleto of both its details
// (stored with the sequence of its number, 17/2/00059-5): the entry is confirmed, and the debit of
// fees changes nothing but the fees.
TEST_F(RetornosEntregues, SicrediAchaOBoletoDeCadaDetalhe) {
    const TLayoutRetornoCNAB layout = Layout(748240);
    EXPECT_EQ(Valor(u"select DESCRICAO from TIPOOCORRENCIARETORNOCNAB where PK = 8"_s).toString(),
              u"Débito de Tarifas/Custas"_s);
    TBoletoRetorno b;
    b.Pk = 1;
    b.NossoNumero = u"00059"_s;
    b.NumeroDocumento = u"0000000000"_s;
    b.Emissao = EncodeDate(2017, 4, 1);
    b.Valor = Currency(10);
    b.Status = 2;
    b.Parcelas.push_back({1001, 100, Currency(10), Currency(10), 1, u"P1"_s});
    TProcessamentoRetornoCNAB p(layout, {b}, false);
    const TArquivoRetornoCNAB arquivo(Arquivo("cnab-retorno/CNAB240SICREDI.CRT"));
    int detalhes = 0, achados = 0;
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
        ++detalhes;
        if (p.Localiza(d) == 0) ++achados;
        p.ProcessaDetalhe(d);
    });
    EXPECT_EQ(detalhes, 2);
    EXPECT_EQ(achados, 2);
    const TResultadoRetornoCNAB& r = p.Resultado();
    EXPECT_EQ(r.Confirmadas, 1);
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Status, 3);
    EXPECT_EQ(r.Eventos[0].Data, EncodeDate(2017, 4, 6));
    EXPECT_EQ(r.Liquidados + r.Rejeitadas + r.Cancelados, 0);
    EXPECT_EQ(r.TotalTarifas, Currency::FromRaw(38000));
}

// A rejected entry of each 400-column return, its occurrence set to 03 and two reasons written
// where the bank writes them (the other slots zeros, as the banks fill them): read through the
// delivered layout, the report shows both reasons in the bank's words.
TEST_F(RetornosEntregues, RejeicoesDos400EmPalavras) {
    struct C {
        int layout, banco;
        const char* arquivo;
        const char* conta;          // the header's account, when the layout checks it
        int coluna, largura, vagas; // where the codes go, their width and how many
        const char *codigo1, *codigo2;
        const char *motivo1, *motivo2;
    } const casos[] = {
        {341400, 341, "CNAB400ITAU.RET", "3511", 378, 2, 4, "08", "11",
         "Nome do Pagador - Não informado ou deslocado", "Cep não numérico ou cep inválido"},
        {33400, 33, "cnab-retorno/CNAB400SANTANDER.RET", "", 137, 3, 3, "016", "101",
         "Data de vencimento inválida", "Nome do sacado não informado"},
        {41400, 41, "cnab-retorno/CNAB400BANRISUL.RET", "", 383, 2, 5, "16", "48",
         "Data de vencimento inválida", "CEP inválido ou alteração de CEP não permitida"},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.arquivo);
        QStringList linhas = QString::fromLatin1(Arquivo(c.arquivo)).split(u'\n');
        int i = 0;
        while (!linhas[i].startsWith(u'1'))
            ++i;
        QString& d = linhas[i];
        if (d.endsWith(u'\r')) d.chop(1);
        d = d.leftJustified(400, u' ');
        d.replace(108, 2, u"03"_s);
        QString codigos = QString::fromLatin1(c.codigo1) + QString::fromLatin1(c.codigo2);
        codigos = codigos.leftJustified(c.largura * c.vagas, u'0');
        d.replace(c.coluna - 1, codigos.size(), codigos);
        const QString numero = SemZerosAEsquerda(d.mid(62, c.layout == 33400 ? 7 : 8));
        const QString documento = d.mid(116, 10).trimmed();

        TBoletoRetorno b;
        b.Pk = 1;
        b.NossoNumero = numero;
        b.NumeroDocumento = documento;
        b.Valor = Currency(10);
        b.Status = 2;
        const TLayoutRetornoCNAB layout = Layout(c.layout);
        TProcessamentoRetornoCNAB p(layout, {b}, false);
        const TResultadoRetornoCNAB r =
            p.Processa(TArquivoRetornoCNAB(linhas.join(u'\n').toLatin1()), QString::fromLatin1(c.conta));
        EXPECT_EQ(r.Rejeitadas, 1);

        std::map<QString, QString> descricoes;
        const QString lista = Valor(u"select list(CODIGO || '=' || DESCRICAO, '|') from REJEICOESCNAB "
                                    "where CODIGOBANCO = %1"_s.arg(c.banco))
                                  .toString();
        for (const QString& linha : lista.split(u'|'))
            descricoes[linha.section(u'=', 0, 0)] = linha.section(u'=', 1);
        const QStringList relatorio = LinhasRelatorioRejeicoes(r.Rejeicoes, descricoes);
        ASSERT_EQ(relatorio.size(), 4);
        EXPECT_EQ(relatorio[2].mid(21, 13).trimmed(), numero);
        EXPECT_EQ(relatorio[2].mid(34),
                  QString::fromLatin1(c.codigo1).leftJustified(4, u' ') + QString::fromUtf8(c.motivo1));
        EXPECT_EQ(relatorio[3].mid(34),
                  QString::fromLatin1(c.codigo2).leftJustified(4, u' ') + QString::fromUtf8(c.motivo2));
    }
    // Santander's 400 codes live beside its CNAB 240 ones, told apart by their length
    EXPECT_EQ(
        Valor(u"select DESCRICAO from REJEICOESCNAB where CODIGOBANCO = 33 and CODIGO = '08'"_s).toString(),
        u"Nosso Número Inválido"_s);
    EXPECT_EQ(
        Valor(u"select DESCRICAO from REJEICOESCNAB where CODIGOBANCO = 33 and CODIGO = '008'"_s).toString(),
        u"Unidade de valor não numérica"_s);
}

// Occurrences that are no rejection of the entry but carry the bank's reasons (Itaú's instructions
// refused, 15 to 18 and 60; Banrisul's 24): read through the delivered layout, the report shows the
// reasons in the bank's words, and the boleto keeps its state.
TEST_F(RetornosEntregues, MotivosDeOcorrenciasQueNaoSaoRejeicao) {
    struct C {
        int layout, banco;
        const char* arquivo;
        const char* conta;
        const char* ocorrencia;
        int coluna, largura, vagas;
        const char* codigo;
        const char* motivo;
    } const casos[] = {
        {341400, 341, "CNAB400ITAU.RET", "3511", "15", 378, 2, 4, "08", "Nome do Pagador - Não informado ou deslocado"},
        {341400, 341, "CNAB400ITAU.RET", "3511", "16", 378, 2, 4, "11", "Cep não numérico ou cep inválido"},
        {341400, 341, "CNAB400ITAU.RET", "3511", "17", 378, 2, 4, "08", "Nome do Pagador - Não informado ou deslocado"},
        {341400, 341, "CNAB400ITAU.RET", "3511", "18", 378, 2, 4, "11", "Cep não numérico ou cep inválido"},
        {341400, 341, "CNAB400ITAU.RET", "3511", "60", 378, 2, 4, "08", "Nome do Pagador - Não informado ou deslocado"},
        {41400, 41, "cnab-retorno/CNAB400BANRISUL.RET", "", "24", 383, 2, 5, "16", "Data de vencimento inválida"},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(std::string(c.arquivo) + " " + c.ocorrencia);
        QStringList linhas = QString::fromLatin1(Arquivo(c.arquivo)).split(u'\n');
        int i = 0;
        while (!linhas[i].startsWith(u'1'))
            ++i;
        QString& d = linhas[i];
        if (d.endsWith(u'\r')) d.chop(1);
        d = d.leftJustified(400, u' ');
        d.replace(108, 2, QString::fromLatin1(c.ocorrencia));
        const QString codigos = QString::fromLatin1(c.codigo).leftJustified(c.largura * c.vagas, u'0');
        d.replace(c.coluna - 1, codigos.size(), codigos);
        // only this detail: the others of the file are no concern here
        QStringList arquivo;
        for (int k = 0; k < linhas.size(); ++k)
            if (k == i || !linhas[k].startsWith(u'1')) arquivo << linhas[k];
        const QString numero = SemZerosAEsquerda(d.mid(62, 8));
        TBoletoRetorno b;
        b.Pk = 1;
        b.NossoNumero = numero;
        b.NumeroDocumento = u"DOC1"_s;
        b.Valor = Currency(10);
        b.Status = 3;
        const TLayoutRetornoCNAB layout = Layout(c.layout);
        TProcessamentoRetornoCNAB p(layout, {b}, false);
        const TResultadoRetornoCNAB r =
            p.Processa(TArquivoRetornoCNAB(arquivo.join(u'\n').toLatin1()), QString::fromLatin1(c.conta));
        EXPECT_EQ(r.Rejeitadas, 0);
        EXPECT_TRUE(r.Eventos.empty());
        EXPECT_TRUE(r.Boletos.empty());

        std::map<QString, QString> descricoes;
        const QString lista = Valor(u"select list(CODIGO || '=' || DESCRICAO, '|') from REJEICOESCNAB "
                                    "where CODIGOBANCO = %1"_s.arg(c.banco))
                                  .toString();
        for (const QString& linha : lista.split(u'|'))
            descricoes[linha.section(u'=', 0, 0)] = linha.section(u'=', 1);
        const QStringList relatorio = LinhasRelatorioRejeicoes(r.Rejeicoes, descricoes);
        ASSERT_EQ(relatorio.size(), 3);
        EXPECT_EQ(relatorio[2].left(21).trimmed(), u"DOC1"_s);
        EXPECT_EQ(relatorio[2].mid(21, 13).trimmed(), numero);
        EXPECT_EQ(relatorio[2].mid(34),
                  QString::fromLatin1(c.codigo).leftJustified(4, u' ') + QString::fromUtf8(c.motivo));
    }
}

// Occurrence 28, a debit of fees or costs, is no rejection: the delivered layouts of the seven banks
// whose returns carry it map it to kind 8, and a fee debit with the bank's codes of which fee it
// was (a protest fee, "03") reports no rejection and counts its fee.
TEST_F(RetornosEntregues, DebitoDeTarifasNaoERejeicao) {
    for (const int codigo : {1240, 33240, 104240, 756240, 748240, 85240, 237400})
        EXPECT_EQ(Layout(codigo).Ocorrencias.at(u"28"_s), 8) << codigo;
    struct C {
        int layout;
        const char* arquivo;
        int colunaOcorrencia, colunaMotivos; // 1-based, in the detail's first record
        const char* conta;
        const char* tarifa;
    } const casos[] = {
        {756240, "CNAB240SICOOB.RET", 16, 214, "48981", "1.70"},
        {237400, "cnab-retorno/CNAB400BRADESCO.RET", 109, 319, "", "1.60"},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.arquivo);
        QStringList linhas = QString::fromLatin1(Arquivo(c.arquivo)).split(u'\n');
        const TLayoutRetornoCNAB layout = Layout(c.layout);
        // the first detail only, its occurrence made 28 with the reason 03
        QStringList arquivo;
        bool feito = false;
        for (int k = 0; k < linhas.size(); ++k) {
            QString l = linhas[k];
            if (l.endsWith(u'\r')) l.chop(1);
            const bool detalhe = RegistroComIdentificador(l, layout.IdentificadorColuna, layout.IdentificadorDetail);
            if (!detalhe) {
                arquivo << l;
                continue;
            }
            if (feito) continue;
            const bool primeiro = RegistroComIdentificador(l, layout.DiferenciadorColuna, layout.Diferenciador1);
            if (primeiro) {
                l = l.leftJustified(c.colunaMotivos + 9, u' ');
                l.replace(c.colunaOcorrencia - 1, 2, u"28"_s);
                l.replace(c.colunaMotivos - 1, 10, u"0300000000"_s);
                arquivo << l;
                if (layout.Diferenciador2.isEmpty()) feito = true;
            } else {
                arquivo << l;
                feito = true;
            }
        }
        TProcessamentoRetornoCNAB p(layout, {}, false);
        const TResultadoRetornoCNAB r =
            p.Processa(TArquivoRetornoCNAB(arquivo.join(u"\r\n"_s).toLatin1()), QString::fromLatin1(c.conta));
        EXPECT_EQ(r.Rejeitadas, 0);
        EXPECT_TRUE(r.Rejeicoes.empty());
        EXPECT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join(u" | "_s).toStdString();
        EXPECT_EQ(r.TotalTarifas, *Currency::FromString(QString::fromLatin1(c.tarifa)));
    }
}

// BRB's return file through its delivered layout, every value as the file carries it (read by hand
// from its only detail): nosso número 1/078519/070-15, of which the boleto keeps 78519; occurrence
// 05, a settlement, on 26/07/2012, credit the same day (dates of eight digits); 264,92 paid on a
// boleto of 264,92, late interest 29,44, no discount, abatement or fee; no document of the
// company's. A run over the boleto of that number settles it in one settlement of 264,92 (what
// the bank paid) and credits that.
TEST_F(RetornosEntregues, BRBLidoComoOArquivoDiz) {
    const TLayoutRetornoCNAB layout = Layout(70400);
    EXPECT_EQ(layout.MascaraData, u"DDMMAAAA"_s);
    EXPECT_EQ(layout.ColunasErro.size(), 0u);
    const TArquivoRetornoCNAB arquivo(Arquivo("cnab-retorno/CNAB400BANCOBRASILIA.RET"));
    EXPECT_EQ(Mensagem([&] { arquivo.VerificaEstrutura(layout, QString()); }), QString());
    int detalhes = 0;
    arquivo.PercorreDetalhes(layout, [&](const TDetalheRetornoCNAB& d) {
        ++detalhes;
        EXPECT_EQ(d.LinhaInicial(), 2);
        EXPECT_EQ(d.NossoNumero(), u"78519"_s);
        EXPECT_EQ(d.Documento(), QString());
        EXPECT_EQ(d.CodigoOcorrencia(), u"05"_s);
        EXPECT_EQ(d.TipoOcorrencia(), 3);
        EXPECT_EQ(d.Data(layout.DataOcorrencia), EncodeDate(2012, 7, 26));
        EXPECT_EQ(d.Data(layout.DataCredito), EncodeDate(2012, 7, 26));
        EXPECT_EQ(d.Valor(layout.ValorPago), *Currency::FromString(u"264.92"_s));
        EXPECT_EQ(d.Valor(layout.Juros), *Currency::FromString(u"29.44"_s));
        EXPECT_EQ(d.Valor(layout.Desconto), Currency());
        EXPECT_EQ(d.Valor(layout.Abatimento), Currency());
        EXPECT_EQ(d.Valor(layout.Tarifa), Currency());
    });
    EXPECT_EQ(detalhes, 1);

    TBoletoRetorno b;
    b.Pk = 1;
    b.NossoNumero = u"78519"_s;
    b.NumeroDocumento = u"6969"_s;
    b.Emissao = EncodeDate(2012, 7, 1);
    b.Valor = *Currency::FromString(u"264.92"_s);
    b.Status = 2;
    b.Parcelas.push_back({1001, 100, b.Valor, b.Valor, 1, u"P1"_s});
    // another customer's boleto whose number begins with the file's takes nothing
    TBoletoRetorno outro = b;
    outro.Pk = 2;
    outro.NossoNumero = u"785190"_s;
    outro.Parcelas = {{1002, 101, b.Valor, b.Valor, 1, u"P2"_s}};
    TProcessamentoRetornoCNAB p(layout, {b, outro}, false);
    const TResultadoRetornoCNAB r = p.Processa(arquivo, QString());
    EXPECT_EQ(r.Liquidados, 1);
    EXPECT_TRUE(r.Avisos.isEmpty()) << r.Avisos.join(u" | "_s).toStdString();
    ASSERT_EQ(r.Eventos.size(), 1u);
    EXPECT_EQ(r.Eventos[0].Boleto, 1);
    EXPECT_EQ(r.Eventos[0].Status, 7);
    EXPECT_EQ(r.DataBaixa, EncodeDate(2012, 7, 26));
    EXPECT_EQ(r.DataCredito, EncodeDate(2012, 7, 26));
    EXPECT_EQ(r.ValorPagoBaixa, *Currency::FromString(u"264.92"_s));
    ASSERT_EQ(r.ParcelasPagas.size(), 1u);
    EXPECT_EQ(r.ParcelasPagas[0].Parcela, 1001);
    EXPECT_EQ(r.ParcelasPagas[0].ValorBaixa, *Currency::FromString(u"264.92"_s));
}

// Banco do Nordeste writes its rejections as occurrences: 51, the entry rejected, and 52 to 72,
// the error of the instruction 02 to 22.
TEST_F(RetornosEntregues, NordesteRejeitaPelasOcorrencias) {
    const TLayoutRetornoCNAB l = Layout(4400);
    for (int codigo = 51; codigo <= 72; ++codigo)
        EXPECT_EQ(l.Ocorrencias.at(QString::number(codigo)), 2) << codigo;
    EXPECT_EQ(l.Ocorrencias.at(u"06"_s), 3);
    EXPECT_EQ(l.Ocorrencias.count(u"50"_s), 0u);
    EXPECT_EQ(l.Ocorrencias.count(u"73"_s), 0u);
}

TEST_F(RetornosEntregues, CredenciadorasDoMercado) {
    EXPECT_GE(Conta(u"select count(*) from CREDENCIADORASCARTAO"_s), 10);
    EXPECT_EQ(Valor(u"select CNPJ from CREDENCIADORASCARTAO where NOME = 'CIELO S.A.'"_s).toString(),
              u"01.027.058/0001-91"_s);
    EXPECT_EQ(Conta(u"select count(*) from (select NOME from CREDENCIADORASCARTAO group by NOME having count(*) > 1)"_s),
              0);
}

} // namespace

} // namespace teste_retornos_entregues
