#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Dialogos {
    std::vector<TPerguntaDialogo> vistos;
    Dialogos() {
        DefineRespondedorDialogo([this](const TPerguntaDialogo& p) -> std::optional<int> {
            vistos.push_back(p);
            return 1;
        });
    }
    ~Dialogos() { DefineRespondedorDialogo(nullptr); }
};

TEST(LibFuncoesConfiguracao, ChecksumTexto) {
    struct Case {
        const char* texto;
        int esperado;
    };
    const Case cases[] = {
        {"", 0x5A},      // the addend alone
        {"A", 155},      // 65 + 90
        {"ÿÿ", 88},      // (255 + 255 + 90) mod 256
        {"abc", 128},    // (97 + 98 + 99 + 90) mod 256 = 384 mod 256
    };
    for (const auto& c : cases) EXPECT_EQ(ChecksumTexto(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(LibFuncoesConfiguracao, SenhaIdaEVolta) {
    Dialogos dialogos;
    for (const char* senha : {"", "segredo", "Senha com Ç e ã", "12345678901234567890123456789012"}) {
        const QString s = QString::fromUtf8(senha);
        const QString guardada = EmbaralhaSenha(s);
        EXPECT_EQ(guardada.size(), 32 * 4);  // a pair of characters per position, two hex digits each
        if (!s.isEmpty()) EXPECT_FALSE(guardada.contains(s));
        EXPECT_EQ(DesembaralhaSenha(guardada).trimmed(), s) << senha;
        EXPECT_EQ(DesembaralhaSenha(guardada).size(), 32 - (QByteArray(senha).size() - s.size()));
    }
    const QString curta = EmbaralhaSenha(QStringLiteral("abc"), 1);
    EXPECT_EQ(curta.size(), 16 * 4);
    EXPECT_EQ(DesembaralhaSenha(curta, 1), QStringLiteral("abc") + QString(13, QLatin1Char(' ')));
    // The same password scrambles differently each time.
    EXPECT_NE(EmbaralhaSenha(QStringLiteral("segredo")), EmbaralhaSenha(QStringLiteral("segredo")));
    EXPECT_TRUE(dialogos.vistos.empty());
}

TEST(LibFuncoesConfiguracao, SenhaComTamanhoErrado) {
    Dialogos dialogos;
    const QString de16 = EmbaralhaSenha(QStringLiteral("abc"), 1);
    EXPECT_EQ(DesembaralhaSenha(de16, 0), QString());
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].Texto, QStringLiteral("Tamanho da Expressão e Definições de posições não conferem."));
    EXPECT_EQ(dialogos.vistos[0].Tipo, 1);
    EXPECT_THROW(DesembaralhaSenha(QStringLiteral("ZZ"), 0), EConvertError);
    EXPECT_THROW(EmbaralhaSenha(QString(33, QLatin1Char('x'))), Exception);
}

}  // namespace
