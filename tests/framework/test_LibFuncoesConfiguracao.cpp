/*
 * Exercises a text checksum, password scrambling, and the export and import of configuration
 * datasets as text. The import tests feed exported or handwritten text to the importer, with a
 * FormConfiguracao as the target. The importer reaches that target through callbacks that find
 * datasets by name, hand out new keys and log the names of the datasets to be saved. Refusals are
 * judged by the error message, the records left behind and that log. Several tests share the
 * records of Origem, so a test must not change them.
 */
#include "framework/LibFuncoesConfiguracao.h"
#include "framework/LibRespostaDialogo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextCodec.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Apart from the names of the other files compiled in one batch with this one.
namespace teste_lib_funcoes_configuracao {

using namespace Qt::StringLiterals;

namespace {

// Answers each dialog with 1 and keeps the question in vistos, so a test can check what would have
// been shown. The responder holds this object's address, which is why the destructor must take it
// out again.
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
    // The list covers an empty password, accented letters and one that fills all 32 positions.
    for (const char* senha : {"", "segredo", "Senha com Ç e ã", "12345678901234567890123456789012"}) {
        const QString s = QString::fromUtf8(senha);
        const QString guardada = EmbaralhaSenha(s);
        EXPECT_EQ(guardada.size(), 32 * 4); // a pair of characters per position, two hex digits each
        // Every string contains the empty one, so this check would fail for the empty password.
        if (!s.isEmpty()) {
            EXPECT_FALSE(guardada.contains(s));
        }
        // The opened password comes back padded with blanks, so trimmed() is needed before
        // comparing. It works because no password in the list begins or ends with a blank.
        EXPECT_EQ(DesembaralhaSenha(guardada).trimmed(), s) << senha;
        // The size falls by one for each extra UTF-8 byte. "Senha com Ç e ã" has 15 characters in
        // 17 bytes, so 32 - 2 = 30 characters are expected; plain ASCII gives 32.
        EXPECT_EQ(DesembaralhaSenha(guardada).size(), 32 - (QByteArray(senha).size() - s.size()));
    }
    const QString curta = EmbaralhaSenha(u"abc"_s, 1);
    // A second argument of 1 gives 16 positions in place of 32, so 64 digits. "abc" then opens as
    // 3 letters and 13 blanks.
    EXPECT_EQ(curta.size(), 16 * 4);
    EXPECT_EQ(DesembaralhaSenha(curta, 1), u"abc"_s + QString(13, QLatin1Char(' ')));
    // The same password scrambles differently each time.
    EXPECT_NE(EmbaralhaSenha(u"segredo"_s), EmbaralhaSenha(u"segredo"_s));
    EXPECT_TRUE(dialogos.vistos.empty());
}

TEST(LibFuncoesConfiguracao, SenhaComTamanhoErrado) {
    Dialogos dialogos;
    // The 64 digits made with option 1 are opened with option 0, which works with 128. The
    // mismatch gives an empty string and one dialog, not an exception.
    const QString de16 = EmbaralhaSenha(u"abc"_s, 1);
    EXPECT_EQ(DesembaralhaSenha(de16, 0), QString());
    ASSERT_EQ(dialogos.vistos.size(), 1u);
    EXPECT_EQ(dialogos.vistos[0].Texto, u"Tamanho da Expressão e Definições de posições não conferem."_s);
    EXPECT_EQ(dialogos.vistos[0].Tipo, 1);
    // Text that is not hexadecimal throws, unlike a wrong length.
    EXPECT_THROW(DesembaralhaSenha(u"ZZ"_s, 0), EConvertError);
    // One character more than the 32 positions is refused, not cut.
    EXPECT_THROW(EmbaralhaSenha(QString(33, QLatin1Char('x'))), Exception);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Export and import of configurations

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
        // This default tells a field the import left alone ("padrao") from one it overwrote with
        // an empty value.
        mestre.OnNewRecord = [](TClientDataSet& ds) { ds.FieldByName(u"SENHA")->SetAsString(u"padrao"_s); };
        det1.FieldDefs() = {Campo("PK", ftInteger), Campo("FK_MESTRE", ftInteger),
                            Campo("DESCRICAO", ftString, 200)};
        det1.CreateDataSet();
        det2.FieldDefs() = {Campo("PK", ftInteger), Campo("FK_MESTRE", ftInteger), Campo("ORDEM", ftInteger)};
        det2.CreateDataSet();
    }
    // The callbacks keep references to this form and to the three arguments, so all of them must
    // outlive the returned object.
    TDestinoImportacao Destino(int& proximaChave, std::vector<QString>& gravados,
                               std::vector<QString>& generators) {
        TDestinoImportacao d;
        // The pair of results has three meanings: a dataset when found, null with existe true for
        // a component of another kind, and null with existe false for an unknown name.
        // ErrosDeImportacao expects a different message for each of the last two.
        d.Componente = [this](const QString& nome, bool& existe) -> TClientDataSet* {
            existe = true;
            for (TClientDataSet* ds : {&mestre, &det1, &det2})
                if (ds->Name().compare(nome, Qt::CaseInsensitive) == 0) return ds;
            existe = nome == u"btnGravar"_s; // a component of another kind
            return nullptr;
        };
        // One counter serves all generators, so the keys also show the order in which records
        // asked for them. The first call returns the starting value itself.
        d.LeGenerator = [&proximaChave, &generators](const QString& g) {
            generators.push_back(g);
            return proximaChave++;
        };
        // Saving only records the dataset's name; the records stay in memory for the test to
        // inspect.
        d.GravaDataSetTransacao = [&gravados](TClientDataSet& ds) { gravados.push_back(ds.Name()); };
        return d;
    }
};

// Appends one posted record from text values. Fields not listed keep what the new record gave
// them: null, or the default set by OnNewRecord.
void Linha(TClientDataSet& ds, std::initializer_list<std::pair<const char*, QString>> valores) {
    ds.Append();
    for (const auto& [campo, valor] : valores)
        ds.FieldByName(QString::fromUtf8(campo))->SetAsString(valor);
    ds.Post();
}

// The master goes first and both detail sections name it, so that on import their FK_MESTRE can
// take the key the master has just received. The exclusion is given as "senha" and still matches
// the field SENHA.
QString ExportaTudo(FormConfiguracao& f) {
    return ExportaDataSetTexto(f.mestre, {u"senha"_s}, u"GEN_MESTRE"_s, true, nullptr, QString()) +
           ExportaDataSetTexto(f.det1, {}, u"GEN_DET1"_s, false, &f.mestre, u"FK_MESTRE"_s) +
           ExportaDataSetTexto(f.det2, {}, u"GEN_DET2"_s, false, &f.mestre, u"FK_MESTRE"_s);
}

// The form is filled on the first call and then shared by every test that asks for it. Tests may
// move its cursors, but added or changed records would break the exact text and the count of 4
// expected elsewhere.
FormConfiguracao& Origem() {
    static FormConfiguracao f;
    static bool pronto = false;
    if (!pronto) {
        Linha(f.mestre, {{"PK", u"10"_s}, {"NOME", u"Cheque Itaú"_s}, {"SENHA", u"x"_s}});
        Linha(f.det1, {{"PK", u"20"_s}, {"FK_MESTRE", u"10"_s}, {"DESCRICAO", u"Valor"_s}});
        Linha(f.det1, {{"PK", u"21"_s}, {"FK_MESTRE", u"10"_s}, {"DESCRICAO", u"Data = hoje"_s}});
        Linha(f.det2, {{"PK", u"30"_s}, {"FK_MESTRE", u"10"_s}, {"ORDEM", u"1"_s}});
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
    // A count of 0 shows that the export undid any disabling of the dataset's controls.
    EXPECT_EQ(f.det1.DisableCount(), 0);
    // A section is a header "@@@dataset-generator.master.link@@@" followed by its records, each a
    // run of "field=value" lines closed by "$$$". Line ends come before headers, fields and marks,
    // so the text starts with one and ends without. The null VALOR and DATA export as empty, and
    // so does the excluded SENHA although it holds "x".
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
    // Starting at 100, the master gets 100, the first detail list 101 and 102, and the second 103.
    // The exported 10, 20, 21 and 30 are all replaced.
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
    // The link goes from the exported 10 to the master's new key 100. "Data = hoje" shows that a
    // line is split at its first "=", leaving later ones in the value.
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

    // The generator is read once for each record, in the order of the text.
    EXPECT_EQ(generators,
              (std::vector<QString>{u"GEN_MESTRE"_s, u"GEN_DET1"_s, u"GEN_DET1"_s, u"GEN_DET2"_s}));
    EXPECT_EQ(gravados, std::vector<QString>{u"cdsMestre"_s}); // the master, once
}

TEST(LibFuncoesConfiguracao, SecaoSemMestreMantemALigacao) {
    FormConfiguracao& f = Origem();
    // An empty generator name and a null master leave those parts of the header empty, though the
    // link field is still given.
    const QString texto = ExportaDataSetTexto(f.det1, {}, QString(), false, nullptr, u"FK_MESTRE"_s);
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
    // Without a master above it, the detail dataset is itself the one saved.
    EXPECT_EQ(gravados, std::vector<QString>{u"cdsDetalhe1"_s});
}

TEST(LibFuncoesConfiguracao, ErrosDeImportacao) {
    struct Case {
        const char* texto;
        const char* mensagem;
    };
    // The first two rows fail on the section's own dataset, the last two on the master it names.
    // An unknown name gives "encontrada" for a section and "encontrado" for a master.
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
        // It stays empty if nothing is thrown, so an import that wrongly succeeds fails the
        // comparison below.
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

// ---------------------------------------------------------------------------------------------
// What an import takes is whole or refused

namespace {

struct Resultado {
    QString mensagem; // empty when the import went through
    int registros = 0;
    std::vector<QString> gravados;
};

// Runs an import and turns a thrown Exception into a message, so that a test can also look at what
// a refused import left behind. The count covers the whole destination, including records that
// were there before the call.
Resultado Importa(const QString& texto, FormConfiguracao& destino) {
    Resultado r;
    int chave = 1000;
    std::vector<QString> generators;
    try {
        ImportaConfiguracaoTexto(texto, destino.Destino(chave, r.gravados, generators));
    } catch (const Exception& e) {
        r.mensagem = e.Message();
    }
    r.registros = destino.mestre.RecordCount() + destino.det1.RecordCount() + destino.det2.RecordCount();
    return r;
}

// The records an export holds, counted by hand from how it was built in Origem().
constexpr int RegistrosDaOrigem = 4;

TEST(LibFuncoesConfiguracao, ArquivoCortadoEmQualquerPontoERecusado) {
    const QString texto = ExportaTudo(Origem());
    // The uncut text must import in full first, or the refusals below would prove nothing.
    ASSERT_EQ(Importa(texto, *std::make_unique<FormConfiguracao>()).registros, RegistrosDaOrigem);
    int recusados = 0;
    for (qsizetype corte = 0; corte < texto.size(); ++corte) {
        const QString parte = texto.left(corte);
        FormConfiguracao destino;
        const Resultado r = Importa(parte, destino);
        // Only a cut that falls just after a record's "$$$" leaves whole records behind: those
        // records are all that is taken. Any other cut is refused and leaves nothing.
        // (a section may hold no record, so a cut just after a whole header line is such a cut too)
        bool noFimDeRegistro = parte.contains(u"$$$"_s);
        // All that follows the last "$$$" must be empty or a whole header. A cut between CR and LF
        // leaves a lone CR, which is neither, so a refusal is expected. With no "$$$" at all the
        // flag is already false and the loop cannot turn it back on.
        for (const QString& l : parte.mid(parte.lastIndexOf(u"$$$"_s) + 3).split(u"\r\n"_s)) {
            // The minimum of 6 keeps a bare "@@@" from counting as a header, since the same three
            // characters would match both its start and its end.
            const bool cabecalho = l.size() >= 6 && l.startsWith(u"@@@"_s) && l.endsWith(u"@@@"_s);
            noFimDeRegistro = noFimDeRegistro && (l.isEmpty() || cabecalho);
        }
        if (noFimDeRegistro) {
            EXPECT_TRUE(r.mensagem.isEmpty()) << corte << " " << r.mensagem.toStdString();
            EXPECT_EQ(r.registros, int(parte.count(u"$$$"_s))) << corte;
            continue;
        }
        ++recusados;
        EXPECT_FALSE(r.mensagem.isEmpty()) << "corte em " << corte;
        EXPECT_EQ(r.registros, 0) << corte;
        EXPECT_TRUE(r.gravados.empty()) << corte;
    }
    // Guards the test itself: if the condition above accepted too many cuts, the refusals would
    // hardly be exercised.
    EXPECT_GT(recusados, texto.size() * 9 / 10);
}

TEST(LibFuncoesConfiguracao, ArquivoCortadoNomeiaALinha) {
    const QString texto = ExportaTudo(Origem());
    // Cut in the middle of "DESCRICAO=Data = hoje" (line 16) of the second detail record (line 14).
    const QString parte = texto.left(texto.indexOf(u"Data = hoje"_s) + 4);
    FormConfiguracao destino;
    const Resultado r = Importa(parte, destino);
    EXPECT_EQ(r.mensagem,
              u"Linha 16: registro iniciado na linha 14 sem o fim \"$$$\"; o arquivo está incompleto ou "
              u"alterado."_s);
    EXPECT_EQ(r.registros, 0);
}

TEST(LibFuncoesConfiguracao, ArquivosQueNaoSaoConfiguracao) {
    struct Case {
        QByteArray conteudo;
        const char* mensagem;
    };
    QByteArray binario;
    // As 37 is odd, the 512 steps pass through every byte value exactly twice, zero and line ends
    // included.
    for (int i = 0; i < 512; ++i)
        binario.append(char((i * 37 + 11) % 256));
    // A backslash just before the "=" marks a value written with escapes. In NOME\=a\qb the
    // sequence \q is unknown, and in the last row the backslash has nothing after it; both are
    // refused. A header alone, or one followed at once by "$$$", holds no record.
    const Case cases[] = {
        {"", "O arquivo não contém configuração para importar."},
        {"\r\n\r\n   \r\n", "O arquivo não contém configuração para importar."},
        {binario, "Linha 1: o texto não é uma configuração exportada."},
        {"Lista de compras\r\nPK=1\r\n$$$", "Linha 1: o texto não é uma configuração exportada."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\n", "O arquivo não contém nenhum registro para importar."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\n$$$", "O arquivo não contém nenhum registro para importar."},
        {"\r\n@@@cdsMestre-GEN..\r\nPK=1\r\n$$$", "Linha 2: cabeçalho de seção inválido."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME=a\r\n$$$\r\nPK=2\r\nNOME=b",
         "Linha 7: registro iniciado na linha 6 sem o fim \"$$$\"; o arquivo está incompleto ou alterado."},
        // a record cut where the next section begins
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\n@@@cdsDetalhe1-G.cdsMestre.FK_MESTRE@@@\r\nPK=2\r\n$$$",
         "Linha 4: registro iniciado na linha 3 sem o fim \"$$$\"; o arquivo está incompleto ou alterado."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME=a\r\n$$$\r\nPK=2\r\nesta linha\r\n$$$",
         "Linha 7: linha sem \"Campo=valor\" no meio de um registro."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nCOR=azul\r\n$$$",
         "Linha 4: Campo 'COR' não encontrado em cdsMestre."},
        // a field the detail lacks, after a valid master: refused before the master goes in
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\n$$$\r\n@@@cdsDetalhe2-G.cdsMestre.FK_MESTRE@@@\r\nPK=2\r\n"
         "DESCRICAO=x\r\n$$$",
         "Linha 7: Campo 'DESCRICAO' não encontrado em cdsDetalhe2."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\n=x\r\n$$$", "Linha 4: campo sem nome."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME\\=a\\qb\r\n$$$",
         "Linha 4: valor do campo 'NOME' com sequência de escape inválida."},
        {"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME\\=ab\\\r\n$$$",
         "Linha 4: valor do campo 'NOME' com sequência de escape inválida."},
    };
    for (const auto& c : cases) {
        FormConfiguracao destino;
        const Resultado r = Importa(FromWindows1252(c.conteudo), destino);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem)) << c.conteudo.left(80).toStdString();
        EXPECT_EQ(r.registros, 0);
        EXPECT_TRUE(r.gravados.empty());
    }
}

TEST(LibFuncoesConfiguracao, ValorQueOCampoRecusaNomeiaALinha) {
    // The value reaches the field only once the whole text has been read: the records inserted
    // before it stay unsaved, for the form to cancel.
    FormConfiguracao destino;
    const Resultado r = Importa(
        u"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME=a\r\n$$$\r\n@@@cdsDetalhe2-G.cdsMestre.FK_MESTRE@@@\r\n"
        u"PK=2\r\nORDEM=primeira\r\n$$$"_s,
        destino);
    EXPECT_TRUE(r.mensagem.startsWith(u"Linha 8: "_s)) << r.mensagem.toStdString();
    EXPECT_TRUE(r.gravados.empty());
    EXPECT_EQ(destino.det2.RecordCount(), 0);
    // The detail record being filled must not be left open in insert state after the failure.
    EXPECT_NE(destino.det2.State(), dsInsert);
}

TEST(LibFuncoesConfiguracao, TextosDeVariasLinhasIdaEVolta) {
    // These values hold what could be mistaken for the format itself: CR, LF, whole "$$$" and
    // header lines, backslashes and "=". Two characters, ₹ and ✓, do not exist in Windows-1252.
    const QString valores[] = {
        u"<<b|Atenção|b>> ao prazo.\r\nAtenciosamente\r\nFK_SELECTSRELATORIOS=3"_s,
        u"linha 1\nlinha 2\n\nlinha 4\n"_s,
        u"só CR\rno meio"_s,
        u"\r\n$$$\r\n@@@cdsMestre-GEN..@@@\r\n"_s,
        u"caminho C:\\temp\\n e \\\\ barras"_s,
        u"Valor = 10 $$$ @@@ fim"_s,
        u"moeda ₹ e símbolo ✓"_s,
        u"\\"_s,
    };
    for (const QString& v : valores) {
        FormConfiguracao origem;
        Linha(origem.mestre, {{"PK", u"1"_s}, {"NOME", u"x"_s}});
        Linha(origem.det1, {{"PK", u"2"_s}, {"FK_MESTRE", u"1"_s}, {"DESCRICAO", v}});
        const QString texto = ExportaTudo(origem);
        // what reaches the file is a line per field and nothing a line could not hold
        const QByteArray arquivo = ToWindows1252(texto);
        // The text survives the one-byte encoding unchanged, which for ₹ and ✓ is possible only if
        // the export has already written them as escapes.
        EXPECT_EQ(FromWindows1252(arquivo), texto) << v.toStdString();
        // The second form mimics a file whose line ends were changed to LF. The value must still
        // return with its own CR LF, so breaks inside a value cannot be stored as real line ends.
        for (const QString& formaDoArquivo : {texto, QString(texto).replace(u"\r\n"_s, u"\n"_s)}) {
            FormConfiguracao destino;
            const Resultado r = Importa(formaDoArquivo, destino);
            ASSERT_TRUE(r.mensagem.isEmpty()) << v.toStdString() << ": " << r.mensagem.toStdString();
            ASSERT_EQ(destino.det1.RecordCount(), 1);
            destino.det1.First();
            EXPECT_EQ(destino.det1.FieldByName(u"DESCRICAO")->AsString(), v);
            EXPECT_EQ(destino.mestre.RecordCount(), 1);
        }
    }
}

TEST(LibFuncoesConfiguracao, ArquivoAntigoComBarrasEFinaisLF) {
    // A file written before the escapes existed: its values are taken as they stand, backslashes
    // and all, with either line end.
    const QString antigo = u"\r\n@@@cdsMestre-GEN_MESTRE..@@@\r\nPK=10\r\nNOME=C:\\dados\\novo\r\nVALOR=12."
                           u"5\r\nDATA=\r\nSENHA=\r\n$$$"
                           u"\r\n@@@cdsDetalhe1-GEN_DET1.cdsMestre.FK_MESTRE@@@\r\nPK=20\r\nFK_MESTRE="
                           u"10\r\nDESCRICAO=a$$$b\r\n$$$"
                           u"\r\nPK=21\r\nFK_MESTRE=10\r\nDESCRICAO=$$$\r\n$$$\r\n"_s;
    // "$$$" closes a record only when it is the whole line: "a$$$b" and "DESCRICAO=$$$" are plain
    // values. With no backslash before the "=", C:\dados\novo keeps its backslashes and \n is not
    // read as a line break.
    for (const QString& t : {antigo, QString(antigo).replace(u"\r\n"_s, u"\n"_s)}) {
        FormConfiguracao destino;
        const Resultado r = Importa(t, destino);
        ASSERT_TRUE(r.mensagem.isEmpty()) << r.mensagem.toStdString();
        destino.mestre.First();
        EXPECT_EQ(destino.mestre.FieldByName(u"NOME")->AsString(), u"C:\\dados\\novo"_s);
        ASSERT_EQ(destino.det1.RecordCount(), 2);
        destino.det1.First();
        EXPECT_EQ(destino.det1.FieldByName(u"DESCRICAO")->AsString(), u"a$$$b"_s);
        destino.det1.Next();
        EXPECT_EQ(destino.det1.FieldByName(u"DESCRICAO")->AsString(), u"$$$"_s);
        EXPECT_EQ(r.gravados, std::vector<QString>{u"cdsMestre"_s});
    }
}

TEST(LibFuncoesConfiguracao, ArquivoAntigoComQuebraLFDentroDoValor) {
    // The text of a memo keeps LF line breaks; written raw between CR LF line ends, they were
    // always taken as part of the value, and still are.
    FormConfiguracao destino;
    // Because this text uses CR LF, a bare LF does not end a line, even the one right before the
    // CR LF after "Atenciosamente". In a file with LF alone, as tested above, LF does end the
    // line.
    const Resultado r = Importa(u"\r\n@@@cdsMestre-GEN..@@@\r\nPK=1\r\nNOME=a\r\n$$$\r\n"
                                u"@@@cdsDetalhe1-G.cdsMestre.FK_MESTRE@@@\r\nPK=2\r\n"
                                u"DESCRICAO=Prezado,\nAtenciosamente\n\r\n$$$"_s,
                                destino);
    ASSERT_TRUE(r.mensagem.isEmpty()) << r.mensagem.toStdString();
    destino.det1.First();
    EXPECT_EQ(destino.det1.FieldByName(u"DESCRICAO")->AsString(), u"Prezado,\nAtenciosamente\n"_s);
}

TEST(LibFuncoesConfiguracao, MesmoArquivoDuasVezes) {
    const QString texto = ExportaTudo(Origem());
    FormConfiguracao destino;
    EXPECT_TRUE(Importa(texto, destino).mensagem.isEmpty());
    const Resultado r = Importa(texto, destino);
    EXPECT_TRUE(r.mensagem.isEmpty());
    // The count covers both imports: 4 records from the first and 4 from the second.
    EXPECT_EQ(r.registros, 2 * RegistrosDaOrigem); // a second copy, with keys of its own
}

} // namespace

namespace {

TEST(LibFuncoesConfiguracao, ArquivoComContagemRecusaCorteEntreRegistros) {
    const QString texto = ExportaTudo(Origem());
    // The exported text begins with a line end, so the count put in front of it becomes a first
    // line of its own.
    const QString arquivo = TextoArquivoConfiguracao(texto);
    // the count is the records written: one master, two and one details (built in Origem())
    EXPECT_EQ(arquivo, u"Registros: 4"_s + texto);
    {
        FormConfiguracao destino;
        const Resultado r = Importa(arquivo, destino);
        EXPECT_TRUE(r.mensagem.isEmpty()) << r.mensagem.toStdString();
        EXPECT_EQ(r.registros, RegistrosDaOrigem);
    }
    // every cut of the file is refused now, also those just after a record's "$$$"
    for (qsizetype corte = 0; corte < arquivo.size(); ++corte) {
        FormConfiguracao destino;
        const Resultado r = Importa(arquivo.left(corte), destino);
        EXPECT_FALSE(r.mensagem.isEmpty()) << "corte em " << corte;
        EXPECT_EQ(r.registros, 0) << corte;
        EXPECT_TRUE(r.gravados.empty()) << corte;
    }
    FormConfiguracao destino;
    // The cut falls just before the record with PK=30, leaving its section header and three closed
    // records. Each line is valid, so only the count, 3 against 4, reveals the loss.
    const Resultado r = Importa(arquivo.left(arquivo.lastIndexOf(u"\r\nPK=30"_s)), destino);
    EXPECT_EQ(r.mensagem, u"O arquivo tem 3 dos 4 registros exportados: está incompleto ou foi alterado."_s);
    // a second count, or a count that is no number, makes no configuration file
    for (const QString& inicio : {u"Registros: 4\r\nRegistros: 4"_s, u"Registros: quatro"_s}) {
        FormConfiguracao d;
        EXPECT_EQ(Importa(inicio + texto, d).mensagem,
                  u"Linha %1: o texto não é uma configuração exportada."_s.arg(inicio.contains(u"\r\n"_s) ? 2 : 1));
    }
}

} // namespace

} // namespace teste_lib_funcoes_configuracao
