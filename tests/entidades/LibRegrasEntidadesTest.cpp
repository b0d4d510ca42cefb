/*
 * Checks the rules for customer and supplier records as plain function calls, with no form,
 * database or server. Rules with many combinations are written as tables of cases, and a loop
 * compares each row with the function's result. Documents and postal codes are passed with their
 * edit masks, because the rules must tell a blank mask from a filled one. The tests share no
 * state, and only the one about opening documents touches the disk, in a temporary directory.
 */
#include "framework/LibRegrasEntidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace entidades;

namespace {

TEST(RegrasEntidades, DocumentoDaPesquisaDaOTipoDePessoa) {
    struct Caso {
        const char16_t* documento;
        int juridica; // -1 none
        const char16_t* cnpj;
        const char16_t* cpf;
    };
    const Caso casos[] = {
        {u"", -1, u"", u""},
        {u"  .   .   /    -  ", -1, u"", u""}, // the empty CNPJ mask
        {u"123.456.789-09", 0, u"", u"123.456.789-09"},
        {u"11.222.333/0001-81", 1, u"11.222.333/0001-81", u""},
    };
    for (const Caso& c : casos) {
        const TPessoaDocumento p = PessoaPeloDocumento(QString::fromUtf16(c.documento));
        // Folds the optional into one int, so a single comparison covers no value (-1), false (0)
        // and true (1).
        EXPECT_EQ(p.Juridica.has_value() ? int(*p.Juridica) : -1, c.juridica)
            << QString::fromUtf16(c.documento).toStdString();
        EXPECT_EQ(p.Cnpj, QString::fromUtf16(c.cnpj));
        EXPECT_EQ(p.Cpf, QString::fromUtf16(c.cpf));
    }
    // Brackets, blanks, dots, slashes, hyphens and commas are all dropped, leaving the seven
    // digits.
    EXPECT_EQ(DocumentoSemLiterais(u"(11) 2.3/4-5,6"_s), u"1123456"_s);
}

TEST(RegrasEntidades, NomeFantasiaSegueONome) {
    struct Caso {
        // In order: the short name as it stands, the full name before the edit, the full name
        // after it, and the short name expected.
        const char16_t *reduzido, *aoEntrar, *novo, *esperado;
    };
    // The short name follows the full name only while it is blank or still equal to the old one.
    // Three blanks count as empty, so that row takes NOVO although the old name was X.
    const Caso casos[] = {
        {u"", u"", u"ACME LTDA", u"ACME LTDA"},
        {u"ACME", u"ACME", u"ACME COMERCIO", u"ACME COMERCIO"}, // still the old name
        {u"FANTASIA", u"ACME", u"ACME COMERCIO", u"FANTASIA"},  // the user's own stays
        {u"   ", u"X", u"NOVO", u"NOVO"},
        // the old name's first 40 characters count as "still the name"
        {u"0123456789012345678901234567890123456789", u"0123456789012345678901234567890123456789XYZ",
         u"0123456789012345678901234567890123456789ABCDEF", u"0123456789012345678901234567890123456789"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeReduzidoSegueNome(QString::fromUtf16(c.reduzido), QString::fromUtf16(c.aoEntrar),
                                        QString::fromUtf16(c.novo)),
                  QString::fromUtf16(c.esperado))
            << QString::fromUtf16(c.novo).toStdString();
}

// Type 0 marks both ends of the chain: passed in, it asks for the first type; returned, it says
// that none is left. A legal person starts at 2, so type 1 is never offered there.
TEST(RegrasEntidades, CadeiaDeTiposDeEndereco) {
    // a legal person's chain 2, 3, 4; a natural person's 1, 2, 3, 4
    EXPECT_EQ(ProximoTipoEndereco(0, true), 2);
    EXPECT_EQ(ProximoTipoEndereco(2, true), 3);
    EXPECT_EQ(ProximoTipoEndereco(3, true), 4);
    EXPECT_EQ(ProximoTipoEndereco(4, true), 0);
    EXPECT_EQ(ProximoTipoEndereco(0, false), 1);
    EXPECT_EQ(ProximoTipoEndereco(1, false), 2);
    struct Caso {
        TRegistro registro;
        int tipo;
        bool juridica, reduzido, para;
    };
    // The last value says whether the chain stops after this type. A legal customer goes on to 4,
    // but with reduzido stops at 2; a natural one with reduzido stops at 1. Suppliers stop at 2
    // for either kind of person. The row with type 2, a natural customer and reduzido expects
    // false: the rule looks for the stopping type itself, not for types beyond it.
    const Caso casos[] = {
        {TRegistro::Clientes, 2, true, false, false},      {TRegistro::Clientes, 3, true, false, false},
        {TRegistro::Clientes, 4, true, false, true},       {TRegistro::Clientes, 2, true, true, true},
        {TRegistro::Clientes, 1, false, true, true},       {TRegistro::Clientes, 2, false, true, false},
        {TRegistro::Fornecedores, 1, false, false, false}, {TRegistro::Fornecedores, 2, false, false, true},
        {TRegistro::Fornecedores, 2, true, false, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(InterrompeCadeiaEnderecos(c.registro, c.tipo, c.juridica, c.reduzido), c.para)
            << int(c.registro) << " tipo " << c.tipo;
}

TEST(RegrasEntidades, DadosDoOutroTipoDePessoa) {
    TDadosPessoaFisica vazio;
    // A mask with no digits must count as no data, or every change of person type would warn of a
    // loss.
    vazio.Cpf = u"   .   .   -  "_s;
    EXPECT_FALSE(TemDadosDoOutroTipo(true, vazio, {}, {}));
    // Each function fills a single field, so every one of these fields is shown to be enough by
    // itself. If the rule forgot one, only that pass would fail.
    const std::function<void(TDadosPessoaFisica&)> um[] = {
        [](TDadosPessoaFisica& f) { f.Rg = u"12345"_s; },
        [](TDadosPessoaFisica& f) { f.Aluguel = 10; },
        [](TDadosPessoaFisica& f) { f.Salario = 1; },
        [](TDadosPessoaFisica& f) { f.Sexo = u"M"_s; },
        [](TDadosPessoaFisica& f) { f.EstadoCivil = 2; },
        [](TDadosPessoaFisica& f) { f.NomeMae = u"A"_s; },
        [](TDadosPessoaFisica& f) { f.DataNascimento = true; },
        [](TDadosPessoaFisica& f) { f.EstadoEmissao = 3; },
        [](TDadosPessoaFisica& f) { f.Cpf = u"123.456.789-09"_s; },
    };
    for (const auto& muda : um) {
        TDadosPessoaFisica f;
        muda(f);
        // The first argument is true when the record is becoming a legal person, which is when
        // natural-person data would be lost.
        EXPECT_TRUE(TemDadosDoOutroTipo(true, f, {}, {}));
        // natural-person data do not count when becoming a natural person
        EXPECT_FALSE(TemDadosDoOutroTipo(false, f, {}, {}));
    }
    // In the other direction either of the last two texts is enough alone, while a blank mask and
    // a lone blank count as nothing.
    EXPECT_TRUE(TemDadosDoOutroTipo(false, vazio, u"11.222.333/0001-81"_s, {}));
    EXPECT_TRUE(TemDadosDoOutroTipo(false, vazio, {}, u"ISENTO"_s));
    EXPECT_FALSE(TemDadosDoOutroTipo(false, vazio, u"  .   .   /    -  "_s, u" "_s));
    EXPECT_EQ(
        PerguntaTrocaPessoa(true),
        u"Caso seja alterado o tipo de Empresa para Pessoa Jurídica, os dados da Palheta Adicional Pessoa "
        "Física serão perdidos. Confirma a troca"_s);
}

TEST(RegrasEntidades, TiposDeFornecedor) {
    using T = TTiposFornecedor;
    // The flags stand in the order supplier, carrier, expense. The first set already includes the
    // click being handled: if the flag named by marcado is true there, it was just ticked,
    // otherwise it was just unticked.
    struct Caso {
        T antes;
        TTipoMarcado marcado;
        T depois;
    };
    // Expense excludes the other two. Ticking it clears both, and ticking either of them clears
    // expense, so {true, false, true} with Fornecedor becomes {true, false, false}. Supplier and
    // carrier may stand together.
    const Caso casos[] = {
        {{true, true, true}, TTipoMarcado::Despesa, {false, false, true}},
        {{false, false, true}, TTipoMarcado::Despesa, {false, false, true}},
        {{true, false, true}, TTipoMarcado::Fornecedor, {true, false, false}},
        {{false, true, true}, TTipoMarcado::Transportadora, {false, true, false}},
        // unticking leaves the others
        {{false, true, false}, TTipoMarcado::Fornecedor, {false, true, false}},
        {{true, true, false}, TTipoMarcado::Despesa, {true, true, false}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AplicaTipoMarcado(c.antes, c.marcado), c.depois);
    // Here no clicked box is given, and expense wins over the others. The parentheses round T{...}
    // keep the macro from splitting its argument at the commas.
    EXPECT_EQ(AplicaRegraDespesa({true, true, true}), (T{false, false, true}));
    EXPECT_FALSE(TemAlgumTipo({}));
    EXPECT_TRUE(TemAlgumTipo({false, false, true}));
}

TEST(RegrasEntidades, RespostaDaReceita) {
    const QString razao = u"COMERCIO DE PECAS AUTOMOTIVAS DO NORTE LTDA"_s;
    // A trade name of asterisks counts as missing, like an empty one, and the first 30 characters
    // of the company name replace it. The cut is not trimmed, hence the blank at the end.
    EXPECT_EQ(NomeFantasiaReceita(razao, u"********"_s), u"COMERCIO DE PECAS AUTOMOTIVAS "_s);
    EXPECT_EQ(NomeFantasiaReceita(razao, u""_s), razao.left(30));
    EXPECT_EQ(NomeFantasiaReceita(razao, u"PECAS NORTE"_s), u"PECAS NORTE"_s);
    EXPECT_EQ(ComplementoReceita(u"*"_s), QString());
    EXPECT_EQ(ComplementoReceita(u"SALA 2"_s), u"SALA 2"_s);
}

TEST(RegrasEntidades, CepIncompletoSoNoBrasil) {
    // The second argument is the country, 1 being Brazil. Four digits out of eight are incomplete,
    // but a blank mask is not: leaving the code out is a different matter from typing half of it.
    EXPECT_TRUE(CepIncompleto(u"0131 -   "_s, 1));
    EXPECT_FALSE(CepIncompleto(u"01310-100"_s, 1));
    EXPECT_FALSE(CepIncompleto(u"     -   "_s, 1));
    EXPECT_FALSE(CepIncompleto(u"0131 -   "_s, 5)); // a foreign address
}

TEST(RegrasEntidades, ParametrosDoRelatorioDeEntidades) {
    TFiltroConsultaEntidades f;
    f.PkEmpresa = 1;
    f.PkGrupoEmpresas = 10;
    f.CodigoInicial = 5;
    f.CodigoFinal = 120;
    f.Cliente = true;
    // 2 selects both kinds of person, so both flags below come out as 'S'; the later value 0
    // leaves only PessoaFisica.
    f.Pessoa = 2;
    f.Estado = 26;
    f.CepInicial = u"01000-000"_s;
    f.CepFinal = u"09999-999"_s;
    f.CadastroInicial = u"01.02.2026"_s;
    f.Grupo = 7;
    // The order is part of the contract, as the checks further down pick entries by position.
    // Filters left unset are still sent: numbers as 0, flags as 'N', and the missing end date as
    // 30.12.1899.
    const QStringList esperado = {u"FK_Empresas=1"_s,
                                  u"FK_GrupoEmpresas=10"_s,
                                  u"CodigoInicial=5"_s,
                                  u"CodigoFinal=120"_s,
                                  u"FlagCliente='S'"_s,
                                  u"FlagFornecedor='N'"_s,
                                  u"FlagTransportadora='N'"_s,
                                  u"FlagDespesa='N'"_s,
                                  u"PessoaJuridica='S'"_s,
                                  u"PessoaFisica='S'"_s,
                                  u"iFK_Paises=0"_s,
                                  u"iFK_Situacao=0"_s,
                                  u"iFK_Bloqueio=0"_s,
                                  u"iFK_Conceito=0"_s,
                                  u"iFK_Estado=26"_s,
                                  u"iFK_Regiao=0"_s,
                                  u"iCodigoMunicipio=0"_s,
                                  u"iFK_Vendedor=0"_s,
                                  u"iFK_FormaConhecimento=0"_s,
                                  u"CepInicial='01000-000'"_s,
                                  u"CepFinal='09999-999'"_s,
                                  u"dCadInicial='01.02.2026'"_s,
                                  u"dCadFinal='30.12.1899'"_s,
                                  u"iFK_GrupoClientes=7"_s,
                                  u"iFK_GrupoFornecedores=0"_s};
    EXPECT_EQ(ParametrosConsultaEntidades(f), esperado);
    // Tipo decides which parameter receives the group: the same 7 moves from the customers' entry
    // to the suppliers', and the former falls back to 0.
    f.Tipo = 1;
    f.Pessoa = 0;
    const QStringList p = ParametrosConsultaEntidades(f);
    EXPECT_EQ(p.at(8), u"PessoaJuridica='N'"_s);
    EXPECT_EQ(p.at(9), u"PessoaFisica='S'"_s);
    EXPECT_EQ(p.at(23), u"iFK_GrupoClientes=0"_s);
    EXPECT_EQ(p.at(24), u"iFK_GrupoFornecedores=7"_s);
    // a quote typed in the CEP cannot end the literal
    f.CepInicial = u"0'1"_s;
    // The quote is removed, not doubled: 0'1 becomes '01'.
    EXPECT_EQ(ParametrosConsultaEntidades(f).at(19), u"CepInicial='01'"_s);
    EXPECT_EQ(TituloConsultaEntidades(5, 120), u"Relação de Entiades - Codigos de:000005 ate:000120"_s);
}

TEST(RegrasEntidades, SoDocumentosQueNaoSaoProgramasSaoAbertos) {
    QTemporaryDir dir;
    const auto cria = [&](const QString& nome, const QByteArray& conteudo, bool executavel) {
        const QString p = dir.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        f.close();
        // The permission is added once the content is written and the file closed.
        if (executavel) f.setPermissions(f.permissions() | QFile::ExeOwner);
        return p;
    };
    struct Caso {
        QString arquivo;
        bool abre;
    };
    // Each refusal has its own ground: the executable permission, even on a .jpg; the extension,
    // for .sh and .desktop files without that permission; a leading #! under a harmless extension;
    // and a file that does not exist. The ELF literal is split because E is a hex digit and would
    // be read as part of the \x7f escape.
    const Caso casos[] = {
        {cria(u"contrato.pdf"_s, "%PDF-1.4", false), true},
        {cria(u"nota.txt"_s, "texto", false), true},
        {cria(u"programa"_s,
              "\x7f"
              "ELF",
              true),
         false},
        {cria(u"roda.sh"_s, "echo", false), false},
        {cria(u"script.txt"_s, "#!/bin/sh\necho", false), false},
        {cria(u"atalho.desktop"_s, "[Desktop Entry]", false), false},
        {cria(u"foto.jpg"_s, "jpg", true), false}, // any file that may be run
        {dir.filePath(u"sumiu.pdf"_s), false},
    };
    for (const Caso& c : casos) {
        QString motivo;
        EXPECT_EQ(DocumentoPodeSerAberto(c.arquivo, motivo), c.abre) << c.arquivo.toStdString();
        // The reason must be filled on every refusal and stay empty when the file may be opened,
        // so a caller can show it as it is.
        EXPECT_EQ(motivo.isEmpty(), c.abre);
    }
    QString motivo;
    DocumentoPodeSerAberto(dir.filePath(u"sumiu.pdf"_s), motivo);
    EXPECT_EQ(motivo, u"Arquivo não localizado."_s);
}

} // namespace
