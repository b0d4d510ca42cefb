/*
 * Keeps pictures in a database field as bitmaps, with a form to load, preview and save them.
 * CarregaArquivo reads the chosen file through LeImagemCompleta, converts the picture to BMP and
 * puts the bytes in the IMAGEM field. MostraImagem draws the preview from that field, and
 * SalvaArquivo writes out the picture in the preview. Loading works only while the record is being
 * edited; the preview follows the record through DataChange.
 */
#include "masterdata/FLibCadImagens.h"

#include "components/CLibBotoesToolBar.h"
#include "components/CLibCustomDbEditChar.h"
#include "components/CLibCustomDbEditNum.h"
#include "components/CLibToolBar.h"
#include "framework/CLibClientDataSet.h"
#include "framework/FLibMsg.h"
#include "framework/LibAmbiente.h"
#include "framework/LibFuncoesSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/core/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

using namespace Qt::StringLiterals;

TCadImagens::TCadImagens(QWidget* owner)
    : TCadastroBase(owner, u"CadImagens"_s, u"Imagens"_s, u"DMLib"_s, u"dspCadImagens"_s) {
    // the framework connection of the environment
    cds()->SetRemoteServer(Ambiente ? Ambiente->RemoteServer : nullptr);
    TCamposCadastro c = Campos();
    // clang-format off
    DbENCodigo    = c.Campo<TCvDbEditNum>(  u"DbENCodigo"_s,    u"9999"_s, u"CODIGO"_s,    u"Código"_s);
    DbECDescricao = c.Campo<TCvDbEditChar>( u"DbECDescricao"_s, {},        u"DESCRICAO"_s, u"Descrição"_s);
    // clang-format on
    DbECDescricao->SetMaxLength(30);
    BtnCarregaImagem = new QPushButton(u"Carrega Imagem"_s, PanelDados);
    BtnCarregaImagem->setObjectName(u"BtnCarregaImagem"_s);
    BtnSalvaImagem = new QPushButton(u"Salva Imagem"_s, PanelDados);
    BtnSalvaImagem->setObjectName(u"BtnSalvaImagem"_s);
    campos_->addRow(BtnCarregaImagem, BtnSalvaImagem);
    ScrollImagem = new QScrollArea(PanelDados);
    ScrollImagem->setObjectName(u"ScrollImagem"_s);
    ScrollImagem->setMinimumHeight(120);
    Imagem = new QLabel;
    Imagem->setObjectName(u"Imagem"_s);
    ScrollImagem->setWidget(Imagem);
    campos_->addRow(ScrollImagem);
    // Loading changes the record, so the button stays off until the tool bar enters edit mode.
    BtnCarregaImagem->setEnabled(false);
    connect(BtnCarregaImagem, &QPushButton::clicked, this, [this] {
        const QString arquivo = QFileDialog::getOpenFileName(
            this, u"Carrega Imagem"_s, QString(),
            u"Imagens (*.jpg *.jpeg *.bmp);;JPEG (*.jpg *.jpeg);;Bitmap (*.bmp)"_s);
        if (!arquivo.isEmpty()) CarregaArquivo(arquivo);
    });
    connect(BtnSalvaImagem, &QPushButton::clicked, this, [this] {
        const QString arquivo =
            QFileDialog::getSaveFileName(this, u"Salva Imagem"_s, NomeProposto(), u"Bitmaps (*.bmp)"_s);
        if (!arquivo.isEmpty()) SalvaArquivo(arquivo);
    });

    ToolBar->SetCampoChave(DbENCodigo);
    Parametros = {u"TipoSelect"_s, u"PK"_s};
    ToolBar->CamposPesquisa = u"Imagens.Codigo|Código;Imagens.Descricao|Descrição;"_s;
    ToolBar->TipoPesquisa = tpIgual;
    ToolBar->SetTabelaNumeroAutomatica(u"IMAGENS"_s);
    ToolBar->Generator = u"G_IMAGENS"_s;
    ToolBar->OnAfterModoEdicao = [this](QObject*) { BtnCarregaImagem->setEnabled(true); };
    ToolBar->OnAfterModoConsulta = [this](QObject*) {
        ToolBar->BotaoImprime->setEnabled(false);
        BtnCarregaImagem->setEnabled(false);
        BtnSalvaImagem->setEnabled(true);
        MostraImagem();
    };
    // the preview follows the record: moving to another image, or reloading one, shows its picture
    connect(DataSource(), &TDataSource::DataChange, this, [this](TField* f) {
        if (!f || f->FieldName().compare(u"IMAGEM"_s, Qt::CaseInsensitive) == 0) MostraImagem();
    });
    resize(520, 460);
}

namespace {

// Four bytes as a number, lowest first: 54, 1, 0, 0 give 54 + 256 = 310. The caller must make sure
// that i + 3 lies inside b. The casts to uchar keep a byte above 127 from spreading its sign into
// the upper bits.
quint32 Le32(const QByteArray& b, qsizetype i) {
    return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8 | quint32(uchar(b[i + 2])) << 16 |
           quint32(uchar(b[i + 3])) << 24;
}

// Whether an uncompressed bitmap holds every row its header declares: the reader fills what is
// missing without a word.
bool BitmapCompleto(const QByteArray& b) {
    // 34 bytes reach the end of the last header field read below, the four bytes from 30.
    if (b.size() < 34 || !b.startsWith("BM")) return false;
    const quint32 inicio = Le32(b, 10);
    const qint64 largura = qint32(Le32(b, 18));
    // A negative height marks a bitmap stored from top to bottom, with just as many rows. Widening
    // to 64 bits before qAbs gives even the lowest 32-bit value an absolute value.
    const qint64 altura = qAbs(qint64(qint32(Le32(b, 22))));
    const int bits = int(uchar(b[28])) | int(uchar(b[29])) << 8;
    const quint32 compressao = Le32(b, 30);
    if (compressao != 0 && compressao != 3) return true; // run-length: no fixed size to compare
    // Rows are padded to whole units of 4 bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31)
    // / 32 * 4 gives 32 bytes. With 20 such rows starting at byte 54 the file needs 694 bytes.
    const qint64 linha = (largura * bits + 31) / 32 * 4;
    return qint64(b.size()) >= qint64(inicio) + linha * altura;
}

// What the image reader said while it read: the JPEG decoder reports a cut file only this way.
QStringList* avisosLeitura = nullptr;
// Qt takes a plain function as message handler, so the list to fill is reached through
// avisosLeitura; while that is null, messages are dropped.
void GuardaAviso(QtMsgType, const QMessageLogContext&, const QString& Texto) {
    if (avisosLeitura) *avisosLeitura << Texto;
}

} // namespace

// Refuses a picture on three signs: a bitmap shorter than its rows, a failed or empty read, or any
// message given during the read. The bitmap test goes by the first bytes, not by the suffix.
QImage LeImagemCompleta(const QString& Arquivo) {
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(u"Não foi possível ler o arquivo %1."_s.arg(QDir::toNativeSeparators(Arquivo)));
    const QByteArray bytes = f.readAll();
    const auto incompleto = [&] {
        return Exception(u"O arquivo %1 está incompleto ou danificado: a imagem não foi carregada."_s.arg(
            QDir::toNativeSeparators(Arquivo)));
    };
    if (bytes.startsWith("BM") && !BitmapCompleto(bytes)) throw incompleto();
    QStringList avisos;
    avisosLeitura = &avisos;
    // The handler belongs to the whole process, so the former one is put back right after the
    // read, before anything is thrown; avisosLeitura must not outlive avisos, which is local.
    const QtMessageHandler anterior = qInstallMessageHandler(GuardaAviso);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    QImage imagem;
    const bool lida = leitor.read(&imagem);
    qInstallMessageHandler(anterior);
    avisosLeitura = nullptr;
    if (!lida || imagem.isNull() || !avisos.isEmpty()) throw incompleto();
    return imagem;
}

// A suffix other than the three below leaves imagem null, so bytes stays empty and the field is
// cleared; a refused file returns before the field is touched.
void TCadImagens::CarregaArquivo(const QString& Arquivo) {
    if (!cds()->EmEdicao()) return;
    const QString sufixo = QFileInfo(Arquivo).suffix().toLower();
    QImage imagem;
    // only JPEG and bitmap files; anything else leaves the image empty. A file of those kinds that
    // is cut short or damaged is refused, and the image kept as it was.
    if (sufixo == u"jpg"_s || sufixo == u"jpeg"_s || sufixo == u"bmp"_s) {
        try {
            imagem = LeImagemCompleta(Arquivo);
        } catch (const Exception& e) {
            Mensagem(e.Message(), 1);
            return;
        }
    }
    QByteArray bytes;
    if (!imagem.isNull()) {
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        imagem.save(&b, "BMP");
    }
    TField* f = cds()->FieldByName(u"IMAGEM");
    if (bytes.isEmpty())
        f->Clear();
    else
        f->SetAsBytes(bytes);
    MostraImagem();
}

bool TCadImagens::SalvaArquivo(const QString& Arquivo) {
    // With no picture shown the answer is false without a message.
    if (Imagem->pixmap().isNull()) return false;
    // a folder that does not exist, or one not writable, writes nothing: said
    if (!Imagem->pixmap().save(Arquivo, "BMP")) {
        Mensagem(u"Não foi possível gravar o arquivo "_s + QDir::toNativeSeparators(Arquivo) + u'.', 1);
        return false;
    }
    return true;
}

// A description "Logo" proposes Logo.bmp, passed through LimpaNomeArquivo; a closed register or
// blank description gives an empty name instead of a bare extension.
QString TCadImagens::NomeProposto() const {
    const QString d = cds()->Active() ? cds()->FieldByName(u"DESCRICAO")->AsString().trimmed() : QString();
    return d.isEmpty() ? QString() : LimpaNomeArquivo(d + u".bmp"_s);
}

// A closed or empty register, or bytes that cannot be decoded, leave p null, and setting it erases
// the former picture.
void TCadImagens::MostraImagem() {
    QPixmap p;
    if (cds()->Active() && !cds()->IsEmpty()) p.loadFromData(cds()->FieldByName(u"IMAGEM")->AsBytes());
    Imagem->setPixmap(p);
    // The larger of picture and box in each direction: a 300 x 50 picture in a 204 x 104 viewport
    // gives a label of 300 x 100, which scrolls sideways.
    Imagem->resize(p.size().expandedTo(ScrollImagem->viewport()->size() - QSize(4, 4)));
}

int AbreLibCadImagens(QWidget* Owner, int Pk) {
    return AbreCadastro(new TCadImagens(Owner), Pk);
}
