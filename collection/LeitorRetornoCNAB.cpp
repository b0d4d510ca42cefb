#include "collection/LeitorRetornoCNAB.h"

#include "platform/core/Exceptions.h"
#include "platform/core/JanelaAnoDoisDigitos.h"
#include "platform/core/TextCodec.h"

#include <openssl/evp.h>
#include <memory>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool SoDigitos(QStringView s) {
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

bool RegistroComIdentificador(const QString& linha, int coluna, const QString& valor) {
    if (valor.isEmpty()) return true;
    if (coluna < 1) return false;
    return QStringView(linha).mid(coluna - 1, valor.size()) == valor;
}

QString SemZerosAEsquerda(const QString& texto) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t[i] == u'0')
        ++i;
    return t.mid(i);
}

TArquivoRetornoCNAB::TArquivoRetornoCNAB(const QByteArray& conteudo) : anoAtual_(AnoAtualJanela()) {
    // A file saved by an editor may open with a UTF-8 byte-order mark, which is no part of the
    // header record.
    QByteArrayView corpo(conteudo);
    if (corpo.startsWith("\xEF\xBB\xBF")) corpo = corpo.sliced(3);
    // each line decoded straight from the file's bytes, with no copy of its own
    linhas_.reserve(corpo.count('\n') + 1);
    for (qsizetype inicio = 0;;) {
        const qsizetype fim = corpo.indexOf('\n', inicio);
        QByteArrayView v = corpo.sliced(inicio, (fim < 0 ? corpo.size() : fim) - inicio);
        if (v.endsWith('\r')) v.chop(1);
        QString s = FromWindows1252(v);
        // bytes the code page leaves undefined still take one position each
        if (s.size() != v.size()) s = QString::fromLatin1(v);
        linhas_.push_back(std::move(s));
        if (fim < 0) break;
        inicio = fim + 1;
    }
    // Files that went through DOS tools or e-mail clients end with end-of-file bytes (0x1A) and
    // blank lines after the trailer; neither is a record.
    const auto fimDeArquivo = [](QChar c) { return c == QChar(0x1A) || c.isSpace(); };
    while (!linhas_.isEmpty()) {
        QString& ultima = linhas_.last();
        if (std::all_of(ultima.cbegin(), ultima.cend(), fimDeArquivo)) {
            linhas_.removeLast();
            continue;
        }
        while (ultima.endsWith(QChar(0x1A)))
            ultima.chop(1);
        break;
    }
}

namespace {

// SHA-256 in hexadecimal of the bytes given to it piece by piece. A return of 100,000 lines is
// 40 MB to hash: the digest runs on the processor's SHA instructions where it has them.
class TSha256 {
public:
    TSha256() : h_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!h_ || EVP_DigestInit_ex(h_.get(), EVP_sha256(), nullptr) != 1)
            throw Exception(u"Biblioteca de criptografia indisponível."_s);
    }
    void Soma(QByteArrayView parte) { EVP_DigestUpdate(h_.get(), parte.data(), size_t(parte.size())); }
    QString Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int tamanho = 0;
        if (EVP_DigestFinal_ex(h_.get(), digest, &tamanho) != 1)
            throw Exception(u"Biblioteca de criptografia indisponível."_s);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(tamanho)).toHex());
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> h_;
};

} // namespace

QString TArquivoRetornoCNAB::Resumo() const {
    // SHA-256 of the lines without their trailing blanks, each ended by a line feed: the stored
    // fingerprints of processed files are this digest in hexadecimal.
    TSha256 sha;
    QByteArray linha;
    for (const QString& l : linhas_) {
        qsizetype fim = l.size();
        while (fim > 0 && l[fim - 1] == u' ')
            --fim;
        linha = QStringView(l).left(fim).toUtf8();
        linha.append('\n');
        sha.Soma(linha);
    }
    return sha.Hex();
}

void TArquivoRetornoCNAB::Descarta() {
    QStringList().swap(linhas_);
}

QString TArquivoRetornoCNAB::ResumoDosBytes(QByteArrayView conteudo) {
    TSha256 sha;
    sha.Soma(conteudo);
    return sha.Hex();
}

int TamanhoRegistroRetorno(const TLayoutRetornoCNAB& l) {
    int fim = 0;
    const auto ate = [&fim](int coluna, int tamanho) {
        if (coluna > 0) fim = std::max(fim, coluna + std::max(tamanho, 1) - 1);
    };
    const int data = int(l.MascaraData.size());
    const int ocorrencia = l.Ocorrencias.empty() ? 0 : int(l.Ocorrencias.begin()->first.size());
    ate(l.IdentificadorColuna, int(std::max({l.IdentificadorHeader.size(), l.IdentificadorDetail.size(),
                                             l.IdentificadorTrailer.size()})));
    ate(l.DiferenciadorColuna, int(std::max(l.Diferenciador1.size(), l.Diferenciador2.size())));
    ate(l.ContaCorrenteColuna, l.ContaCorrenteTamanho);
    for (const TPosicaoRetornoCNAB* p : {&l.Documento, &l.NossoNumero, &l.ValorPago, &l.Abatimento, &l.Desconto,
                                         &l.Juros, &l.Mora, &l.Tarifa})
        ate(p->Coluna, p->Tamanho);
    ate(l.Ocorrencia.Coluna, ocorrencia);
    ate(l.DataOcorrencia.Coluna, data);
    ate(l.DataCredito.Coluna, data);
    for (int c : l.ColunasErro)
        ate(c, l.CodigoErroTamanho);
    return fim <= 240 ? 240 : fim <= 400 ? 400 : 0;
}

QString MotivoLayoutRetornoIncompleto(const TLayoutRetornoCNAB& l) {
    const QString fim = u" Corrija a configuração de retorno antes de processar o arquivo."_s;
    if (l.ValorPago.Coluna <= 0)
        return u"A configuração de retorno não informa a coluna do campo Valor Pago."_s + fim;
    // Of the two texts that identify a boleto, the one the layout finds boletos by must be read;
    // the other only confirms the boleto and, without a width, is not compared (as the header's
    // account without a width is not checked).
    const TPosicaoRetornoCNAB* chave = l.BaixaPorDocumento ? &l.Documento : &l.NossoNumero;
    const std::pair<const TPosicaoRetornoCNAB*, const char16_t*> valores[] = {
        {&l.Documento, u"Documento Parcela"}, {&l.NossoNumero, u"Nosso Número"},
        {&l.Abatimento, u"Valor Abatimento"}, {&l.Desconto, u"Valor Desconto"},
        {&l.Juros, u"Valor Juros"},           {&l.Mora, u"Valor Mora"},
        {&l.ValorPago, u"Valor Pago"},        {&l.Tarifa, u"Tarifa Cobrança"}};
    for (const auto& [p, nome] : valores) {
        const bool identifica = p == &l.Documento || p == &l.NossoNumero;
        if (p->Coluna > 0 && p->Tamanho <= 0 && (!identifica || p == chave))
            return u"A configuração de retorno lê o campo %1 na coluna %2 sem informar o tamanho."_s
                       .arg(QString::fromUtf16(nome))
                       .arg(p->Coluna) +
                   fim;
    }
    if (!l.ColunasErro.empty() && l.CodigoErroTamanho <= 0)
        return u"A configuração de retorno lê códigos de Erros sem informar o tamanho."_s + fim;
    return QString();
}

void TArquivoRetornoCNAB::VerificaEstrutura(const TLayoutRetornoCNAB& layout,
                                            const QString& contaCorrente) const {
    // a layout stored before its editor refused such gaps is refused here, before any line is read
    if (const QString motivo = MotivoLayoutRetornoIncompleto(layout); !motivo.isEmpty())
        throw Exception(motivo);
    if (linhas_.isEmpty() ||
        !RegistroComIdentificador(linhas_.first(), layout.IdentificadorColuna, layout.IdentificadorHeader))
        throw Exception(u"Registro Header não localizado."_s);
    if (layout.ContaCorrenteTamanho != 0) {
        const QString campo =
            linhas_.first().mid(layout.ContaCorrenteColuna - 1, layout.ContaCorrenteTamanho).trimmed();
        QString escolhida;
        for (QChar c : contaCorrente)
            if (c.isDigit()) escolhida += c;
        if (campo.isEmpty() || !SoDigitos(campo) || escolhida.isEmpty() ||
            SemZerosAEsquerda(campo) != SemZerosAEsquerda(escolhida))
            throw Exception(u"Conta Corrente diferente da selecionada."_s);
    }
    if (!RegistroComIdentificador(linhas_.last(), layout.IdentificadorColuna, layout.IdentificadorTrailer))
        throw Exception(u"Registro Trailer não localizado."_s);
    // Short records are the bank's trailing blanks cut off and are read padded; a longer one has
    // a character too many somewhere, and every value after it would be read shifted (an amount
    // divided by ten, an occurrence nobody knows), even when what overflows is a blank: the file
    // is refused before anything is read.
    if (const int tamanho = TamanhoRegistroRetorno(layout); tamanho > 0)
        for (qsizetype i = 0; i < linhas_.size(); ++i) {
            const QString& l = linhas_[i];
            if (l.size() <= tamanho) continue;
            throw Exception(
                u"Linha %1 com %2 caracteres: o registro deste layout tem %3. O arquivo não foi processado."_s
                    .arg(i + 1)
                    .arg(l.size())
                    .arg(tamanho));
        }
}

std::optional<TDetalheRetornoCNAB> TArquivoRetornoCNAB::ProximoDetalhe(const TLayoutRetornoCNAB& layout,
                                                                       int& indice) const {
    const auto detalhe = [&](const QString& l, const QString& diferenciador) {
        return RegistroComIdentificador(l, layout.IdentificadorColuna, layout.IdentificadorDetail) &&
               RegistroComIdentificador(l, layout.DiferenciadorColuna, diferenciador);
    };
    while (indice < linhas_.size()) {
        const int i = indice++;
        if (!detalhe(linhas_[i], layout.Diferenciador1)) continue;
        if (layout.Diferenciador2.isEmpty())
            return TDetalheRetornoCNAB(layout, linhas_[i], i + 1, nullptr, 0, anoAtual_);
        if (indice >= linhas_.size()) throw Exception(u"Fim de arquivo quando esperado o Detail 2."_s);
        const int j = indice++;
        // the number given is that of the line where the second record was expected
        if (!detalhe(linhas_[j], layout.Diferenciador2))
            throw Exception(u"Registro Detail 2 não encontrado em linha:%1"_s.arg(j + 1));
        return TDetalheRetornoCNAB(layout, linhas_[i], i + 1, &linhas_[j], j + 1, anoAtual_);
    }
    return std::nullopt;
}

TDetalheRetornoCNAB::TDetalheRetornoCNAB(const TLayoutRetornoCNAB& layout, const QString& linha1, int numero1,
                                         const QString* linha2, int numero2, int anoAtual)
    : layout_(layout), linha1_(linha1), numero1_(numero1), linha2_(linha2), numero2_(numero2), anoAtual_(anoAtual) {}

const QString& TDetalheRetornoCNAB::Registro(int linha, int* numero) const {
    // a single-record detail reads every value from its one record
    if (linha != 1 && linha2_) {
        if (numero) *numero = numero2_;
        return *linha2_;
    }
    if (numero) *numero = numero1_;
    return linha1_;
}

QString TDetalheRetornoCNAB::Texto(int linha, int coluna, int tamanho) const {
    if (coluna < 1 || tamanho < 1) return QString();
    QString s = Registro(linha, nullptr).mid(coluna - 1, tamanho);
    // files whose trailing blanks were stripped read blanks there
    if (s.size() < tamanho) s += QString(tamanho - s.size(), u' ');
    return s;
}

QString TDetalheRetornoCNAB::Texto(const TPosicaoRetornoCNAB& p) const {
    return Texto(p.Linha, p.Coluna, p.Tamanho);
}

Currency TDetalheRetornoCNAB::Valor(const TPosicaoRetornoCNAB& p) const {
    if (p.Coluna == 0) return Currency();
    int numero = 0;
    Registro(p.Linha, &numero);
    const QString texto = Texto(p);
    int64_t centavos = 0;
    int digitos = 0;
    for (QChar c : texto) {
        if (c == u',' || c == u'.' || c == u' ') continue;
        // Leading zeros aside, a value of more than 16 digits of cents could not be money of this
        // system (its largest amount has 17), and would not fit in it.
        if (!c.isDigit() || ((digitos > 0 || c != u'0') && ++digitos > 16))
            throw Exception(u"Linha %1: valor inválido na coluna %2."_s.arg(numero).arg(p.Coluna));
        centavos = centavos * 10 + c.digitValue();
    }
    return Currency::FromRaw(centavos * (Currency::Scale / 100));
}

TDateTime TDetalheRetornoCNAB::Data(const TPosicaoRetornoCNAB& p) const {
    const QString& mascara = layout_.MascaraData;
    if (p.Coluna == 0 || mascara.isEmpty()) return DataVazia;
    const QString texto = Texto(p.Linha, p.Coluna, int(mascara.size()));
    const auto parte = [&](const QString& chave) -> int {
        const qsizetype i = mascara.indexOf(chave, 0, Qt::CaseInsensitive);
        if (i < 0) return -1;
        const QString s = texto.mid(i, chave.size());
        if (!SoDigitos(s) || s.isEmpty()) return -1;
        return s.toInt();
    };
    const int dia = parte(u"DD"_s);
    const int mes = parte(u"MM"_s);
    int ano = parte(u"AAAA"_s);
    if (mascara.indexOf(u"AAAA"_s, 0, Qt::CaseInsensitive) < 0) {
        ano = parte(u"AA"_s);
        if (ano >= 0) ano = ExpandeAnoDoisDigitos(ano, anoAtual_);
    }
    TDateTime d = DataVazia;
    if (dia < 0 || mes < 0 || ano < 0 || !TryEncodeDate(ano, mes, dia, d)) return DataVazia;
    return d;
}

QString TDetalheRetornoCNAB::CodigoOcorrencia() const {
    if (layout_.Ocorrencias.empty()) return QString();
    // the codes of one layout share one length
    const int tamanho = int(layout_.Ocorrencias.begin()->first.size());
    return Texto(layout_.Ocorrencia.Linha, layout_.Ocorrencia.Coluna, tamanho);
}

int TDetalheRetornoCNAB::TipoOcorrencia() const {
    if (layout_.Ocorrencias.empty()) return 0;
    const auto i = layout_.Ocorrencias.find(CodigoOcorrencia());
    return i == layout_.Ocorrencias.end() ? 0 : i->second;
}

std::set<QString> OcorrenciasComMotivosRetorno(int codigoBanco) {
    switch (codigoBanco) {
    case 341:
        return {u"15"_s, u"16"_s, u"17"_s, u"18"_s, u"60"_s};
    case 41:
        return {u"24"_s};
    default:
        return {};
    }
}

QString TDetalheRetornoCNAB::NossoNumero() const {
    return SemZerosAEsquerda(Texto(layout_.NossoNumero));
}

QString TDetalheRetornoCNAB::Documento() const {
    return Texto(layout_.Documento).trimmed();
}
