/*
 * Builds the bank form: data-bound fields, three lookups that can open their own registers, and a
 * logo kept as bitmap bytes in the LOGOBOLETO column. The load button turns an image file into BMP
 * bytes in the current record, and the save button writes those bytes out to a file. The label is
 * redrawn from the column whenever the data source reports a change of the record or of that
 * field. Just before a post, a record without a logo receives a one-space placeholder, which the
 * drawing code shows as no image.
 */
#include "masterdata/FCadBancos.h"

#include "framework/LibAberturas.h"
#include "components/CLibBotoesToolBar.h"
#include "components/CLibCheckBox.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibDbLookupComboBox.h"
#include "components/CLibToolBar.h"
#include "components/LibFuncoesEditChar.h"
#include "framework/CLibClientDataSet.h"
#include "components/LibCadastrosBancarios.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// What a bank without a logo stores: the column is never left null.
const QByteArray kLogoVazio(" ");
} // namespace

TCadBancos::TCadBancos(QWidget* owner)
    : TCadastroBase(owner, u"CadBancos"_s, u"Bancos"_s, u"DmCadBancos"_s, u"dspCadBancos"_s) {
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigoBanco  = c.Campo<TCvDbEditNum>(  u"DbENCodigoBanco"_s,  u"9999"_s, u"CODIGOBANCO"_s,  u"Código"_s);
    DbECDescricao    = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s,    {},        u"DESCRICAO"_s,    u"Nome"_s,          Obrigatorio);
    DbECNomeReduzido = c.Campo<TCvDbEditChar>( u"DbECNomeReduzido"_s, {},        u"NOMEREDUZIDO"_s, u"Nome Reduzido"_s, Obrigatorio);
    DbECHomePage     = c.Campo<TCvDbEditChar>( u"DbECHomePage"_s,     {},        u"HOMEPAGE"_s,     u"Home Page"_s);
    DbCBAtivo        = c.Campo<TCvDbCheckBox>( u"DbCBAtivo"_s,        {},        u"ATIVO"_s,        u"Ativo"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(50);
    DbECDescricao->SetCharCase(ecUpperCase);
    DbECNomeReduzido->SetMaxLength(20);
    DbECNomeReduzido->SetCharCase(ecUpperCase);
    DbECHomePage->SetMaxLength(40);
    DbECHomePage->SetCharCase(ecLowerCase);

    // The list columns and their captions are parallel lists split by semicolons, so M.CODIGO is
    // headed Código and M.DESCRICAO is headed Descrição. Both must be changed together, here and
    // in the two lookups below.
    DbLCBModeloCheque = CriaLookupBancario(
        PanelDados,
        {u"DbLCBModeloCheque"_s,
         u"Select M.PK, M.CODIGO, M.DESCRICAO From CONFIGURACAOCHEQUE M Where ClausulaLookup"_s, u"M"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"M.CODIGO;M.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_CONFIGURACAOCHEQUE"_s);
    AdicionaCampo(u"Modelo Cheque"_s, DbLCBModeloCheque);
    // only the receivables layouts are used for boletos
    DbLCBConfigRemessaCNAB = CriaLookupBancario(
        PanelDados,
        {u"DbLCBConfigRemessaCNAB"_s,
         u"Select R.PK, R.CODIGO, R.DESCRICAO From CONFIGURACAOREMESSACNAB R Where R.PAGARRECEBER = 'R' and "
         "ClausulaLookup"_s,
         u"R"_s, u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"R.CODIGO;R.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_CONFIGURACAOREMESSACNAB"_s);
    AdicionaCampo(u"Config. Remessa CNAB"_s, DbLCBConfigRemessaCNAB);
    DbLCBConfigRetornoCNAB = CriaLookupBancario(
        PanelDados,
        {u"DbLCBConfigRetornoCNAB"_s,
         u"Select T.PK, T.CODIGO, T.DESCRICAO From CONFIGURACAORETORNOCNAB T Where ClausulaLookup"_s, u"T"_s,
         u"PK"_s, u"CODIGO"_s, u"DESCRICAO"_s, u"T.CODIGO;T.DESCRICAO"_s, u"Código;Descrição"_s},
        DataSource(), u"FK_CONFIGURACAORETORNOCNAB"_s);
    AdicionaCampo(u"Config. Retorno CNAB"_s, DbLCBConfigRetornoCNAB);
    // "+" opens the looked-up register on its current key and brings back the key chosen there
    const auto maisUm = [this](TCvDbLookupComboBox* l, const QString& abertura, const QString& campo) {
        l->SetBotaoAdicional(true);
        // The handler runs long after the constructor has ended, so it holds its own copies of the
        // opening name and the field name; references to the arguments would dangle.
        l->OnClickBtnAdicional = [this, abertura, campo](QObject*, int& pk) {
            const QVariant r = ExecutaAbertura(abertura, this, {cds()->FieldByName(campo)->AsInteger()});
            // An opening that returns nothing valid gives key 0, while a returned 12 gives pk 12.
            pk = r.isValid() ? r.toInt() : 0;
        };
    };
    maisUm(DbLCBModeloCheque, u"AbreCadModeloCheque"_s, u"FK_CONFIGURACAOCHEQUE"_s);
    maisUm(DbLCBConfigRemessaCNAB, u"AbreCadConfigArqRemessaCNAB"_s, u"FK_CONFIGURACAOREMESSACNAB"_s);
    maisUm(DbLCBConfigRetornoCNAB, u"AbreCadConfigArqRetornoCNAB"_s, u"FK_CONFIGURACAORETORNOCNAB"_s);

    ImgLogoBoleto = new QLabel(PanelDados);
    ImgLogoBoleto->setObjectName(u"ImgLogoBoleto"_s);
    ImgLogoBoleto->setMinimumSize(160, 50);
    ImgLogoBoleto->setFrameShape(QFrame::Box);
    BtnCarregaImagem = new QPushButton(u"Carrega Imagem"_s, PanelDados);
    BtnCarregaImagem->setObjectName(u"BtnCarregaImagem"_s);
    BtnSalvaImagem = new QPushButton(u"Salva Imagem"_s, PanelDados);
    BtnSalvaImagem->setObjectName(u"BtnSalvaImagem"_s);
    auto* linhaLogo = new QHBoxLayout;
    linhaLogo->addWidget(ImgLogoBoleto, 1);
    linhaLogo->addWidget(BtnCarregaImagem);
    linhaLogo->addWidget(BtnSalvaImagem);
    campos_->addRow(u"Logo para Boleto"_s, linhaLogo);
    connect(BtnCarregaImagem, &QPushButton::clicked, this, [this] {
        const QString arquivo = AbreArquivoBancario(this, u"Carrega Imagem"_s, QString(),
                                                    u"Imagens (*.bmp *.jpg *.jpeg)|*.bmp *.jpg *.jpeg"_s);
        // A cancelled dialog gives an empty name and leaves the logo alone. The result of
        // CarregaLogo is not used, so a refused file changes nothing on screen.
        if (!arquivo.isEmpty()) CarregaLogo(arquivo);
    });
    connect(BtnSalvaImagem, &QPushButton::clicked, this, [this] {
        // The bank's name becomes the suggested file name: "BANCO SUL" gives "BANCO SUL.bmp". A
        // blank name suggests none.
        const QString nome = cds()->FieldByName(u"DESCRICAO")->AsString().trimmed();
        const QString arquivo =
            SalvaArquivoBancario(this, u"Salva Imagem"_s, nome.isEmpty() ? QString() : nome + u".bmp"_s,
                                 u"Bitmaps (*.bmp)|*.bmp"_s);
        if (!arquivo.isEmpty()) SalvaLogo(arquivo);
    });
    // A null field stands for a change wider than one field, such as a move to another record, so
    // the logo is redrawn then too. Changes to other fields are skipped, which avoids decoding the
    // bitmap at each edit.
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f || f->FieldName().compare(u"LOGOBOLETO"_s, Qt::CaseInsensitive) == 0) MostraLogo();
    });

    // the bank number is unique among all banks
    ValidaCodigoUnico(DbENCodigoBanco, u"Bancos"_s, u"CodigoBanco"_s);

    // The hook exists on TBtnGrava, not on the type of BotaoGrava, hence the cast; with another
    // kind of button the placeholder is not set.
    if (auto* grava = dynamic_cast<TBtnGrava*>(ToolBar->BotaoGrava))
        grava->OnBeforePost = [this](TCustomButton*) {
            TField* logo = cds()->FieldByName(u"LOGOBOLETO");
            if (logo->IsNull() || logo->AsBytes().isEmpty()) logo->SetAsBytes(kLogoVazio);
        };
    ToolBar->SetCampoChave(DbENCodigoBanco);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    // Each entry is a column and its caption joined by a bar and closed by a semicolon.
    ToolBar->CamposPesquisa =
        u"CODIGOBANCO|Código;DESCRICAO|Descrição;NOMEREDUZIDO|Nome Reduzido;ATIVO|Ativo;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->Generator = u"G_BANCOS"_s;
    LigaImprimeLista(ToolBar, this, u"AbreSelRelatorioBancos"_s);
    resize(600, 520);
}

void TCadBancos::AposAbrir() {
    MostraLogo();
}

// Works only while the dataset is being edited or inserted, and changes the record in memory
// without posting it. Every failure returns false before the field is touched, so the previous
// logo stays.
bool TCadBancos::CarregaLogo(const QString& Arquivo) {
    if (!cds()->EmEdicao()) return false;
    // Takes what follows the last dot, in upper case: "logo.v2.jpg" gives "JPG", which passes the
    // test below and is read as JPEG.
    const QString extensao = QFileInfo(Arquivo).suffix().toUpper();
    if (extensao != u"JPEG"_s && extensao != u"JPG"_s && extensao != u"BMP"_s) return false;
    QImage imagem;
    // The format is named from the extension, with JPG and JPEG sharing one decoder.
    if (!imagem.load(Arquivo, extensao == u"BMP"_s ? "BMP" : "JPEG")) return false;
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    // A BMP source is encoded again as well, so the column holds what Qt writes as BMP, the one
    // format MostraLogo reads.
    if (!imagem.save(&buffer, "BMP")) return false;
    cds()->FieldByName(u"LOGOBOLETO")->SetAsBytes(bitmap);
    MostraLogo();
    return true;
}

// Writes the column's bytes as they are, without decoding them. Opening the file empties an
// existing one of the same name; a failed open or a short count returns false.
bool TCadBancos::SalvaLogo(const QString& Arquivo) {
    const QByteArray logo = cds()->FieldByName(u"LOGOBOLETO")->AsBytes();
    QFile f(Arquivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(logo) == logo.size();
}

// Starts from an empty pixmap, so with a closed or empty dataset, or with bytes that are not a BMP
// such as the one-space placeholder, the label is cleared and does not keep the previous bank's
// logo.
void TCadBancos::MostraLogo() {
    QPixmap imagem;
    if (cds()->Active() && !cds()->IsEmpty())
        imagem.loadFromData(cds()->FieldByName(u"LOGOBOLETO")->AsBytes(), "BMP");
    ImgLogoBoleto->setPixmap(imagem);
}

int AbreCadBancos(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadBancos(Owner), Pk);
}
