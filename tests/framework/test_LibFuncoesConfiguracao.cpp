#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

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
        {"", 0x5A},   // the addend alone
        {"A", 155},   // 65 + 90
        {"ÿÿ", 88},   // (255 + 255 + 90) mod 256
        {"abc", 128}, // (97 + 98 + 99 + 90) mod 256 = 384 mod 256
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumTexto(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(LibFuncoesConfiguracao, SenhaIdaEVolta) {
    Dialogos dialogos;
    for (const char* senha : {"", "segredo", "Senha com Ç e ã", "12345678901234567890123456789012"}) {
        const QString s = QString::fromUtf8(senha);
        const QString guardada = EmbaralhaSenha(s);
        EXPECT_EQ(guardada.size(), 32 * 4); // a pair of characters per position, two hex digits each
        if (!s.isEmpty()) {
            EXPECT_FALSE(guardada.contains(s));
        }
        EXPECT_EQ(DesembaralhaSenha(guardada).trimmed(), s) << senha;
        EXPECT_EQ(DesembaralhaSenha(guardada).size(), 32 - (QByteArray(senha).size() - s.size()));
    }
    const QString curta = EmbaralhaSenha(u"abc"_s, 1);
    EXPECT_EQ(curta.size(), 16 * 4);
    EXPECT_EQ(DesembaralhaSenha(curta, 1), u"abc"_s + QString(13, QLatin1Char(' ')));
    // The same password scrambles differently each time.
    EXPECT_NE(EmbaralhaSenha(u"segredo"_s), EmbaralhaSenha(u"segredo"_s));
    EXPECT_TRUE(dialogos.vistos.empty());
}

TEST(LibFuncoesConfiguracao, SenhaComTamanhoErrado) {
    Dialogos dialogos;
    const QString de16 = EmbaralhaSenha(u"abc"_s, 1);
    EXPECT_EQ(DesembaralhaSenha(de16, 0), QString());
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].Texto,
              u"Tamanho da Expressão e Definições de posições não conferem."_s);
    EXPECT_EQ(dialogos.vistos[0].Tipo, 1);
    EXPECT_THROW(DesembaralhaSenha(u"ZZ"_s, 0), EConvertError);
    EXPECT_THROW(EmbaralhaSenha(QString(33, QLatin1Char('x'))), Exception);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Export and import of configurations

#include "platform/dataset/ClientDataSet.h"

#include <map>

namespace {

TFieldDef Campo(const char* nome, TFieldType tipo, int tamanho = 0) {
    TFieldDef d;
    d.Name = QString::fromUtf8(nome);
    d.DataType = tipo;
    d.Size = tamanho;
    d.Scale = tipo == ftCurrency ? 4 : 0;
    d.Precision = IsExactType(tipo) ? 18 : 0;
    return d;
}

// A form with a master layout and two detail lists, as the configuration forms have.
struct FormConfiguracao {
    TClientDataSet mestre{u"cdsMestre"_s};
    TClientDataSet det1{u"cdsDetalhe1"_s};
    TClientDataSet det2{u"cdsDetalhe2"_s};
    FormConfiguracao() {
        mestre.FieldDefs() = {Campo("PK", ftInteger), Campo("NOME", ftString, 30), Campo("VALOR", ftCurrency),
                              Campo("DATA", ftDate), Campo("SENHA", ftString, 10)};
        mestre.CreateDataSet();
        mestre.OnNewRecord = [](TClientDataSet& ds) {
            ds.FieldByName(u"SENHA")->SetAsString(u"padrao"_s);
        };
        det1.FieldDefs() = {Campo("PK", ftInteger), Campo("FK_MESTRE", ftInteger),
                            Campo("DESCRICAO", ftString, 20)};
        det1.CreateDataSet();
        det2.FieldDefs() = {Campo("PK", ftInteger), Campo("FK_MESTRE", ftInteger), Campo("ORDEM", ftInteger)};
        det2.CreateDataSet();
    }
    TDestinoImportacao Destino(int& proximaChave, std::vector<QString>& gravados,
                               std::vector<QString>& generators) {
        TDestinoImportacao d;
        d.Componente = [this](const QString& nome, bool& existe) -> TClientDataSet* {
            existe = true;
            for (TClientDataSet* ds : {&mestre, &det1, &det2})
                if (ds->Name().compare(nome, Qt::CaseInsensitive) == 0) return ds;
            existe = nome == u"btnGravar"_s; // a component of another kind
            return nullptr;
        };
        d.LeGenerator = [&proximaChave, &generators](const QString& g) {
            generators.push_back(g);
            return proximaChave++;
        };
        d.GravaDataSetTransacao = [&gravados](TClientDataSet& ds) { gravados.push_back(ds.Name()); };
        return d;
    }
};

void Linha(TClientDataSet& ds, std::initializer_list<std::pair<const char*, QString>> valores) {
    ds.Append();
    for (const auto& [campo, valor] : valores)
        ds.FieldByName(QString::fromUtf8(campo))->SetAsString(valor);
    ds.Post();
}

QString ExportaTudo(FormConfiguracao& f) {
    return ExportaDataSetTexto(f.mestre, {u"senha"_s}, u"GEN_MESTRE"_s, true,
                               nullptr, QString()) +
           ExportaDataSetTexto(f.det1, {}, u"GEN_DET1"_s, false, &f.mestre,
                               u"FK_MESTRE"_s) +
           ExportaDataSetTexto(f.det2, {}, u"GEN_DET2"_s, false, &f.mestre,
                               u"FK_MESTRE"_s);
}

FormConfiguracao& Origem() {
    static FormConfiguracao f;
    static bool pronto = false;
    if (!pronto) {
        Linha(f.mestre, {{"PK", u"10"_s},
                         {"NOME", u"Cheque Itaú"_s},
                         {"SENHA", u"x"_s}});
        Linha(f.det1, {{"PK", u"20"_s},
                       {"FK_MESTRE", u"10"_s},
                       {"DESCRICAO", u"Valor"_s}});
        Linha(f.det1, {{"PK", u"21"_s},
                       {"FK_MESTRE", u"10"_s},
                       {"DESCRICAO", u"Data = hoje"_s}});
        Linha(f.det2, {{"PK", u"30"_s},
                       {"FK_MESTRE", u"10"_s},
                       {"ORDEM", u"1"_s}});
        pronto = true;
    }
    return f;
}

TEST(LibFuncoesConfiguracao, TextoExportado) {
    FormConfiguracao& f = Origem();
    f.det1.First();
    f.det1.Next(); // the export keeps the user's position
    const QString texto = ExportaTudo(f);
    EXPECT_EQ(f.det1.FieldByName(u"PK")->AsInteger(), 21);
    EXPECT_EQ(f.det1.DisableCount(), 0);
    const QString esperado = 
        u"\r\n@@@cdsMestre-GEN_MESTRE..@@@\r\nPK=10\r\nNOME=Cheque Itaú\r\nVALOR=\r\nDATA=\r\nSENHA=\r\n$$$"
        "\r\n@@@cdsDetalhe1-GEN_DET1.cdsMestre.FK_MESTRE@@@"
        "\r\nPK=20\r\nFK_MESTRE=10\r\nDESCRICAO=Valor\r\n$$$\r\nPK=21\r\nFK_MESTRE=10\r\nDESCRICAO=Data = "
        "hoje\r\n$$$"
        "\r\n@@@cdsDetalhe2-GEN_DET2.cdsMestre.FK_MESTRE@@@\r\nPK=30\r\nFK_MESTRE=10\r\nORDEM=1\r\n$$$"_s;
    EXPECT_EQ(texto, esperado);
}

TEST(LibFuncoesConfiguracao, ImportaMestreComDetalhes) {
    const QString texto = ExportaTudo(Origem());
    FormConfiguracao destino;
    int chave = 100;
    std::vector<QString> gravados, generators;
    ImportaConfiguracaoTexto(texto, destino.Destino(chave, gravados, generators));

    ASSERT_EQ(destino.mestre.RecordCount(), 1);
    destino.mestre.First();
    EXPECT_EQ(destino.mestre.FieldByName(u"PK")->AsInteger(), 100); // a new key, never the exported one
    EXPECT_EQ(destino.mestre.FieldByName(u"NOME")->AsString(), u"Cheque Itaú"_s);
    EXPECT_EQ(destino.mestre.FieldByName(u"SENHA")->AsString(),
              u"padrao"_s); // excluded: default kept

    struct Linha {
        int pk, fk;
        QString texto;
    };
    const Linha det1[] = {{101, 100, u"Valor"_s}, {102, 100, u"Data = hoje"_s}};
    ASSERT_EQ(destino.det1.RecordCount(), 2);
    destino.det1.First();
    for (const auto& l : det1) {
        EXPECT_EQ(destino.det1.FieldByName(u"PK")->AsInteger(), l.pk);
        EXPECT_EQ(destino.det1.FieldByName(u"FK_MESTRE")->AsInteger(), l.fk);
        EXPECT_EQ(destino.det1.FieldByName(u"DESCRICAO")->AsString(), l.texto);
        destino.det1.Next();
    }
    ASSERT_EQ(destino.det2.RecordCount(), 1);
    destino.det2.First();
    EXPECT_EQ(destino.det2.FieldByName(u"PK")->AsInteger(), 103);
    EXPECT_EQ(destino.det2.FieldByName(u"FK_MESTRE")->AsInteger(), 100);
    EXPECT_EQ(destino.det2.FieldByName(u"ORDEM")->AsInteger(), 1);

    EXPECT_EQ(generators, (std::vector<QString>{u"GEN_MESTRE"_s, u"GEN_DET1"_s,
                                                u"GEN_DET1"_s, u"GEN_DET2"_s}));
    EXPECT_EQ(gravados, std::vector<QString>{u"cdsMestre"_s}); // the master, once
}

TEST(LibFuncoesConfiguracao, SecaoSemMestreMantemALigacao) {
    FormConfiguracao& f = Origem();
    const QString texto =
        ExportaDataSetTexto(f.det1, {}, QString(), false, nullptr, u"FK_MESTRE"_s);
    FormConfiguracao destino;
    int chave = 500;
    std::vector<QString> gravados, generators;
    ImportaConfiguracaoTexto(texto, destino.Destino(chave, gravados, generators));
    ASSERT_EQ(destino.det1.RecordCount(), 2);
    destino.det1.First();
    // No generator: the keys stay as exported; no master: the link stays as exported.
    EXPECT_EQ(destino.det1.FieldByName(u"PK")->AsInteger(), 20);
    EXPECT_EQ(destino.det1.FieldByName(u"FK_MESTRE")->AsInteger(), 10);
    EXPECT_TRUE(generators.empty());
    EXPECT_EQ(gravados, std::vector<QString>{u"cdsDetalhe1"_s});
}

TEST(LibFuncoesConfiguracao, ErrosDeImportacao) {
    struct Case {
        const char* texto;
        const char* mensagem;
    };
    const Case cases[] = {
        {"\r\n@@@cdsNada-GEN..@@@\r\nPK=1\r\n$$$", "cdsNada não encontrada."},
        {"\r\n@@@btnGravar-GEN..@@@\r\nPK=1\r\n$$$", "btnGravar não é ClientDataSet."},
        {"\r\n@@@cdsDetalhe1-GEN.cdsOutro.FK_MESTRE@@@\r\nPK=1\r\n$$$", "cdsOutro não encontrado."},
        {"\r\n@@@cdsDetalhe1-GEN.btnGravar.FK_MESTRE@@@\r\nPK=1\r\n$$$", "btnGravar não é ClientDataSet."},
    };
    for (const auto& c : cases) {
        FormConfiguracao destino;
        int chave = 1;
        std::vector<QString> gravados, generators;
        QString mensagem;
        try {
            ImportaConfiguracaoTexto(QString::fromUtf8(c.texto),
                                     destino.Destino(chave, gravados, generators));
        } catch (const Exception& e) {
            mensagem = e.Message();
        }
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem)) << c.texto;
        EXPECT_EQ(destino.mestre.RecordCount() + destino.det1.RecordCount() + destino.det2.RecordCount(), 0);
        EXPECT_TRUE(gravados.empty());
    }
}

} // namespace
