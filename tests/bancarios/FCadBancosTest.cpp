/*
 * Exercises the bank form against the real server module: a logo goes from a JPEG file into the
 * record as a bitmap, through the database and out to a file again, and a repeated bank number is
 * turned away. A second test covers the print button, which depends on an opening function
 * registered by name. Both tests register the module before they create the form, and the print
 * test also clears its registration at the end.
 */
#include "masterdata/FCadBancos.h"
#include "FixtureEmpresas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "platform/dataset/Field.h"
#include "server/ModulosLumetra.h"
#include "server/urDmCadastrosEmpresas.h"

#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The test server serves a module of its own under the banks' class: the banks' form needs the real one.
void UsaModuloBancos() {
    // The factory builds a new module per call, and the registration replaces the one held under
    // the same class name, so it has to come before the form's Inicializa.
    RegistraModulo(u"TrDMCadBancos", [] { return std::make_unique<TrDMCadBancos>(); });
}

TEST_F(EmpresasTeste, BancoComLogoEmBitmapECodigoUnico) {
    UsaModuloBancos();
    Executa(u"alter sequence G_BANCOS restart with 900"_s);
    QTemporaryDir pasta;
    // Width and height differ on purpose: 8 by 5 read back at the end also shows that the two were
    // not swapped.
    QImage azul(8, 5, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    ASSERT_TRUE(azul.save(pasta.filePath(u"logo.jpg"_s), "JPEG"));
    ASSERT_TRUE(azul.save(pasta.filePath(u"logo.png"_s), "PNG"));

    auto f = std::make_unique<TCadBancos>(nullptr);
    f->ToolBar->InclusaoEmLote = false;
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    f->ToolBar->BotaoInclue->Click();
    ASSERT_EQ(f->ToolBar->Estado, 1);
    f->cds()->FieldByName(u"CODIGOBANCO")->SetAsInteger(756);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"BANCO ITAU"_s);
    f->cds()->FieldByName(u"NOMEREDUZIDO")->SetAsString(u"ITAU"_s);
    // a file of another extension loads nothing; a JPEG becomes a bitmap
    EXPECT_FALSE(f->CarregaLogo(pasta.filePath(u"logo.png"_s)));
    EXPECT_TRUE(f->cds()->FieldByName(u"LOGOBOLETO")->IsNull());
    ASSERT_TRUE(f->CarregaLogo(pasta.filePath(u"logo.jpg"_s)));
    // BM is the signature that opens a bitmap file, so this proves a conversion and not a plain
    // copy of the JPEG bytes.
    EXPECT_TRUE(f->cds()->FieldByName(u"LOGOBOLETO")->AsBytes().startsWith("BM"));
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(Conta(u"select count(*) from BANCOS where CODIGOBANCO = 756 and LOGOBOLETO is not null"_s), 1);
    // The logo is written out from the saved record and decoded again, which closes the round
    // trip.
    ASSERT_TRUE(f->SalvaLogo(pasta.filePath(u"copia.bmp"_s)));
    QImage lida(pasta.filePath(u"copia.bmp"_s), "BMP");
    EXPECT_EQ(lida.size(), QSize(8, 5));

    // a bank without logo stores a single blank; a repeated number is refused
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"CODIGOBANCO")->SetAsInteger(748);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"BRADESCO"_s);
    f->cds()->FieldByName(u"NOMEREDUZIDO")->SetAsString(u"BRADESCO"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_EQ(f->ToolBar->Estado, 0) << Textos.join(u" | "_s).toStdString();
    EXPECT_EQ(
        Valor(u"select cast(LOGOBOLETO as varchar(10)) from BANCOS where CODIGOBANCO = 748"_s).toString(),
        u" "_s);
    // Number 756 was saved by the first insert, so this third one must stop at the message and
    // leave the count at 1.
    f->ToolBar->BotaoInclue->Click();
    f->cds()->FieldByName(u"CODIGOBANCO")->SetAsInteger(756);
    f->cds()->FieldByName(u"DESCRICAO")->SetAsString(u"OUTRO"_s);
    f->cds()->FieldByName(u"NOMEREDUZIDO")->SetAsString(u"OUTRO"_s);
    f->ToolBar->BotaoGrava->Click();
    EXPECT_TRUE(Textos.contains(u"Código já existe"_s));
    EXPECT_EQ(Conta(u"select count(*) from BANCOS where CODIGOBANCO = 756"_s), 1);
    f->ToolBar->BotaoCancela->Click();
    Fotografa(f.get(), u"FCadBancos"_s);
}

TEST_F(EmpresasTeste, ImprimeDosBancosEsperaASelecao) {
    UsaModuloBancos();
    // A null function stands for a report that cannot be opened yet; the form is created in that
    // state and shows its print button disabled.
    RegistraAbertura(u"AbreSelRelatorioBancos"_s, nullptr);
    auto f = std::make_unique<TCadBancos>(nullptr);
    ASSERT_TRUE(f->Inicializa(0));
    f->show();
    EXPECT_FALSE(f->ToolBar->BotaoImprime->isEnabled());
    int chamadas = 0;
    RegistraAbertura(u"AbreSelRelatorioBancos"_s, [&](QWidget*, const QVariantList&) {
        ++chamadas;
        return QVariant();
    });
    // The form is already open when the function is registered, so the mode is set again before
    // the button is checked.
    f->ToolBar->ModoConsulta();
    EXPECT_TRUE(f->ToolBar->BotaoImprime->isEnabled());
    f->ToolBar->BotaoImprime->Click();
    EXPECT_EQ(chamadas, 1);
    // The lambda holds a reference to the local counter and must not stay registered after the
    // test returns.
    RegistraAbertura(u"AbreSelRelatorioBancos"_s, nullptr);
}

} // namespace
