// The outside chart of accounts: the Access reader on the files it must refuse, and the import
// replacing the company's chart through the server.
#include "FixtureEmpresas.h"
#include "analysis/FImportacaoContabilFolli.h"
#include "analysis/PlanoContasExterno.h"
#include "platform/core/Exceptions.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Rows handed to the import instead of a file's.
class LeitorFixo : public TLeitorPlanoContas {
public:
    explicit LeitorFixo(QList<TContaPlanoExterno> linhas) : linhas_(std::move(linhas)) {}
    // Ignores the path and hands out a copy, so the same form can import twice and get the same
    // rows both times.
    QList<TContaPlanoExterno> LePlano(const QString&) override { return linhas_; }

private:
    QList<TContaPlanoExterno> linhas_;
};

// Returns the full path inside the folder. The local QFile closes when the function returns, so
// the bytes are on disk before a caller opens the path.
QString Escreve(const QTemporaryDir& pasta, const QString& nome, const QByteArray& conteudo) {
    QFile f(pasta.filePath(nome));
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return f.fileName();
}

TEST(LeitorPlanoContasMdb, RecusaOQueNaoEBancoAccess) {
    QTemporaryDir pasta;
    // the first page of a Jet 4 file and nothing after it
    QByteArray truncado(2048, '\0');
    truncado.replace(0, 4, QByteArray::fromHex("00010000"));
    // The name is exactly 15 bytes, as many as it replaces, so the buffer keeps its 2048 bytes. It
    // fills offsets 4 to 18 and leaves the zero at 19 as its terminator.
    truncado.replace(4, 15, "Standard Jet DB");
    truncado[0x14] = 1;
    const QString casos[] = {
        pasta.filePath(u"nao-existe.mdb"_s),
        Escreve(pasta, u"plano.txt"_s, "1;1.1;ATIVO;S;N;N\n"),
        Escreve(pasta, u"vazio.mdb"_s, QByteArray()),
        Escreve(pasta, u"truncado.mdb"_s, truncado),
    };
    // A new reader per file keeps one refusal from influencing the next. Returning normally is the
    // failure here, and ADD_FAILURE does not stop the loop, so the remaining files are still
    // tried.
    for (const QString& arquivo : casos) {
        TLeitorPlanoContasMdb leitor;
        try {
            leitor.LePlano(arquivo);
            ADD_FAILURE() << arquivo.toStdString() << " was read";
        } catch (const Exception& e) {
            // Only the start of the message is fixed; what follows may differ from one file to
            // another.
            EXPECT_TRUE(e.Message().startsWith(u"Não foi possível ler o plano de contas"_s)) << e.Message().toStdString();
        }
    }
}

// Every test starts with the group holding the single account 9.9, so a chart left alone reads
// back as exactly one line.
class ImportacaoPlanoContasTeste : public EmpresasTeste {
protected:
    void SetUp() override {
        EmpresasTeste::SetUp();
        // the group's chart, and one of company 3 (outside the group) that no import touches
        Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_GRUPOEMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
                "SINTETICO, USACENTROCUSTOS) values (900, 10, '9.9', '999', 'ANTIGA', 'N', 'N')"_s);
        Executa(u"insert into PLANOCONTASCONTABIL (PK, FK_EMPRESAS, CODIGOCONTA, CODIGOREDUZIDO, DESCRICAO, "
                "SINTETICO, USACENTROCUSTOS) values (901, 3, '1', '1', 'OUTRA EMPRESA', 'S', 'N')"_s);
        // The content is no database. The file only has to exist to pass the form's check, because
        // the rows come from LeitorFixo.
        arquivo_ = Escreve(pasta_, u"P_0_2026.Mdb"_s, "x");
    }
    std::unique_ptr<TImportacaoContabilFolli> Form(QList<TContaPlanoExterno> linhas) {
        auto f = std::make_unique<TImportacaoContabilFolli>(nullptr);
        f->Leitor = std::make_unique<LeitorFixo>(std::move(linhas));
        f->EdArquivo->setText(arquivo_);
        return f;
    }
    // The group's chart as "code|reduced|description|synthetic|cost centres" lines, by code.
    QStringList Plano() {
        // One query per row: "rows i to i" counts from 1, hence i + 1. The coalesce matters
        // because concatenating a null would make the whole line null.
        QStringList l;
        const int n = Conta(u"select count(*) from PLANOCONTASCONTABIL where FK_GRUPOEMPRESAS = 10"_s);
        for (int i = 0; i < n; ++i)
            l << Valor(u"select CODIGOCONTA || '|' || CODIGOREDUZIDO || '|' || DESCRICAO || '|' || SINTETICO || '|' "
                       "|| coalesce(USACENTROCUSTOS, '') from PLANOCONTASCONTABIL where FK_GRUPOEMPRESAS = 10 "
                       "order by CODIGOCONTA rows %1 to %1"_s.arg(i + 1))
                     .toString();
        return l;
    }
    QTemporaryDir pasta_;
    QString arquivo_;
};

// Fields run reduced code, account code, description, type, cost centres, deleted mark. The second
// row is stored as "1.1 |2|CAIXA|N|S": type A becomes N, and the description loses its trailing
// blanks while the code keeps its own. The third is marked deleted.
const QList<TContaPlanoExterno> kFonte = {
    {u"1"_s, u"1"_s, u"ATIVO"_s, u"S"_s, u"N"_s, u""_s},
    {u"2"_s, u"1.1 "_s, u"CAIXA   "_s, u"A"_s, u"S"_s, u"N"_s},
    {u"3"_s, u"1.2"_s, u"BANCOS"_s, u"A"_s, u"N"_s, u"S"_s},
};

TEST_F(ImportacaoPlanoContasTeste, SubstituiOPlanoDoGrupo) {
    const QStringList esperado = {u"1|1|ATIVO|S|N"_s, u"1.1 |2|CAIXA|N|S"_s};
    auto f = Form(kFonte);
    ASSERT_TRUE(f->ImportaPlanoContas()) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Plano(), esperado);
    // importing twice gives the same chart
    ASSERT_TRUE(f->ImportaPlanoContas());
    EXPECT_EQ(Plano(), esperado);
    // Plano() filters by group and would not notice the loss of company 3's account, so it is
    // counted separately.
    EXPECT_EQ(Conta(u"select count(*) from PLANOCONTASCONTABIL where FK_EMPRESAS = 3"_s), 1);
    Fotografa(f.get(), u"ImportacaoContabilFolli"_s);
}

TEST_F(ImportacaoPlanoContasTeste, FonteVaziaOuRecusadaDeixaOPlano) {
    const QStringList antigo = {u"9.9|999|ANTIGA|N|N"_s};
    auto vazio = Form({});
    vazio->Importa();
    EXPECT_TRUE(Textos.contains(u"Não há Plano a importar."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Plano(), antigo);
    // a source with every account marked deleted carries nothing: the chart stays
    Textos.clear();
    // Textos had to be emptied first: the previous case left this same message, and contains()
    // would have matched it.
    auto apagadas = Form({kFonte[2]});
    apagadas->Importa();
    EXPECT_TRUE(Textos.contains(u"Não há Plano a importar."_s)) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Plano(), antigo);
    // an account code longer than its column is refused before anything is sent
    Textos.clear();
    auto longo = Form({kFonte[0], {u"4"_s, u"1.2.3.4.5.6.7.8.9.10.11"_s, u"LONGA"_s, u"A"_s, u"N"_s, u"N"_s}});
    longo->Importa();
    // Fatal on purpose, since the next line indexes the first message.
    ASSERT_EQ(Textos.size(), 1);
    EXPECT_TRUE(Textos[0].contains(u"1.2.3.4.5.6.7.8.9.10.11"_s)) << Textos[0].toStdString();
    EXPECT_EQ(Plano(), antigo);
    // whatever the server refuses rolls the whole replacement back (deletions included)
    Executa(u"create exception E_TESTE_PLANO 'conta recusada'"_s);
    Executa(u"create trigger T_TESTE_PLANO for PLANOCONTASCONTABIL before insert as begin "
            "if (new.CODIGOCONTA = '1.2') then exception E_TESTE_PLANO; end"_s);
    // The 1.2 already in kFonte is marked deleted and never reaches the trigger, so a second,
    // unmarked 1.2 is added to set it off.
    auto recusado = Form(kFonte + QList<TContaPlanoExterno>{{u"5"_s, u"1.2"_s, u"RECUSADA"_s, u"A"_s, u"N"_s, u""_s}});
    EXPECT_FALSE(recusado->ImportaPlanoContas());
    EXPECT_EQ(Plano(), antigo);
}

TEST_F(ImportacaoPlanoContasTeste, ArquivoQueNaoExiste) {
    auto f = Form(kFonte);
    // Replaces the path set by Form() with one never created. The reader would still supply rows,
    // so only the form's own check can stop the import.
    f->EdArquivo->setText(pasta_.filePath(u"outro.Mdb"_s));
    f->Importa();
    EXPECT_TRUE(Textos.contains(u"Arquivo não existe."_s));
    EXPECT_TRUE(TImportacaoContabilFolli::ArquivoPadrao().endsWith(
        u"P_0_%1.Mdb"_s.arg(QDate::currentDate().year())));
}

} // namespace
