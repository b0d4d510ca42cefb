#include "framework/LibFuncoesConfiguracao.h"

#include "framework/FLibMsg.h"
#include "framework/LibFuncoes.h"
#include "platform/core/Exceptions.h"

#include <QRandomGenerator>
#include <vector>

namespace {

constexpr int AdendoChecksum = 0x5A;
// The two characters of the scramble's key.
constexpr int Chave0 = 'L';
constexpr int Chave1 = 'v';

struct Permutacao {
    int quantidade;
    const char* posicoes;
};
// By Tipo: how many characters a scrambled text holds and where the i-th produced one goes.
constexpr Permutacao kPermutacoes[] = {
    {32, "1,14,27,8,21,2,15,28,9,22,3,16,29,10,23,4,17,30,11,24,5,18,31,12,25,6,19,32,13,26,7,20"},
    {16, "1,6,11,16,5,10,15,4,9,14,3,8,13,2,7,12"},
};

std::vector<int> PosicoesDoTipo(uint8_t tipo) {
    const unsigned indice = tipo & 0x7F;
    if (indice >= std::size(kPermutacoes)) return {};
    const Permutacao& p = kPermutacoes[indice];
    std::vector<int> r;
    for (const QString& s : QString::fromLatin1(p.posicoes).split(QLatin1Char(','))) r.push_back(s.toInt());
    if (int(r.size()) != p.quantidade) return {};
    return r;
}

uint8_t ChecksumBytes(const QByteArray& b) {
    int soma = AdendoChecksum;
    for (char c : b) soma += uint8_t(c);
    return uint8_t(soma % 256);
}

}  // namespace

uint8_t ChecksumTexto(QStringView Texto) {
    unsigned soma = AdendoChecksum;
    for (QChar c : Texto) soma += c.unicode();
    return uint8_t(soma % 256);
}

QString EmbaralhaSenha(const QString& Senha, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    if (posicoes.empty()) throw Exception(QStringLiteral("Tipo de embaralhamento desconhecido."));
    QByteArray texto = Senha.toUtf8();
    if (texto.size() > qsizetype(posicoes.size()))
        throw Exception(QStringLiteral("Senha maior que %1 caracteres.").arg(posicoes.size()));
    texto.append(QByteArray(qsizetype(posicoes.size()) - texto.size(), ' '));
    // The i-th produced character is the one that lands on the i-th position of the table.
    QByteArray produzidos;
    QString pares;
    for (size_t i = 0; i < posicoes.size(); ++i) {
        const int c = uint8_t(texto[posicoes[i] - 1]);
        const int r = int(QRandomGenerator::global()->bounded(256));
        const int b = (c + r + Chave0 - Chave1 + int(i + 1) + ChecksumBytes(produzidos)) & 0xFF;
        pares += QChar(char16_t(r));
        pares += QChar(char16_t(b));
        produzidos.append(char(c));
    }
    return StrToHex(pares);
}

QString DesembaralhaSenha(const QString& Texto, uint8_t Tipo) {
    const std::vector<int> posicoes = PosicoesDoTipo(Tipo);
    const QString pares = HexToStr(Texto);
    QByteArray produzidos;
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        const int r = pares[i].unicode() & 0xFF;
        const int b = pares[i + 1].unicode() & 0xFF;
        const int ordem = int(i / 2) + 1;
        const int c = (b - r - Chave0 + Chave1 - ordem - ChecksumBytes(produzidos)) & 0xFF;
        produzidos.append(char(c));
    }
    if (posicoes.empty() || produzidos.size() != qsizetype(posicoes.size())) {
        Mensagem(QStringLiteral("Tamanho da Expressão e Definições de posições não conferem."), 1);
        return QString();
    }
    QByteArray resultado(produzidos.size(), ' ');
    for (size_t i = 0; i < posicoes.size(); ++i) resultado[posicoes[i] - 1] = produzidos[qsizetype(i)];
    return QString::fromUtf8(resultado);
}
