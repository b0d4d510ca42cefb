#include "analysis/PlanoContasExterno.h"

#include "platform/core/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

using namespace Qt::StringLiterals;

namespace {

constexpr const char* kTabela = "Plano";
// The columns of `Plano` in the order of TContaPlanoExterno, named exactly as the source names
// them.
const std::array<QString, 6> kColunas = {u"Reduzido"_s, u"Conta"_s,     u"Descrição"_s,
                                         u"Tipo"_s,     u"FlagCentro"_s, u"Deletado"_s};

struct FechaMdb {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
struct LiberaTabela {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

[[noreturn]] void Falha(const QString& Arquivo, const QString& Motivo) {
    throw Exception(u"Não foi possível ler o plano de contas do arquivo \"%1\": %2"_s.arg(Arquivo, Motivo));
}

} // namespace

QList<TContaPlanoExterno> TLeitorPlanoContasMdb::LePlano(const QString& Arquivo) {
    const QFileInfo info(Arquivo);
    if (!info.isFile()) Falha(Arquivo, u"arquivo não existe."_s);
    const QByteArray caminho = QFile::encodeName(info.absoluteFilePath());
    std::unique_ptr<MdbHandle, FechaMdb> mdb(mdb_open(caminho.constData(), MDB_NOFLAGS));
    if (!mdb) Falha(Arquivo, u"não é um banco de dados Access."_s);
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE)) Falha(Arquivo, u"não é um banco de dados Access."_s);
    std::unique_ptr<MdbTableDef, LiberaTabela> tabela(
        mdb_read_table_by_name(mdb.get(), const_cast<gchar*>(kTabela), MDB_TABLE));
    if (!tabela) Falha(Arquivo, u"a tabela Plano não existe."_s);
    if (!mdb_read_columns(tabela.get())) Falha(Arquivo, u"as colunas da tabela Plano não podem ser lidas."_s);

    // each wanted column bound to a buffer of its own by its position in the table (1-based)
    std::vector<std::vector<char>> buffers(kColunas.size(), std::vector<char>(MDB_BIND_SIZE + 1, '\0'));
    std::vector<int> tamanhos(kColunas.size(), 0);
    for (size_t i = 0; i < kColunas.size(); ++i) {
        int posicao = 0;
        for (unsigned int c = 0; c < tabela->num_cols; ++c) {
            const auto* coluna = static_cast<MdbColumn*>(g_ptr_array_index(tabela->columns, c));
            if (QString::fromUtf8(coluna->name) == kColunas[i]) {
                posicao = int(c) + 1;
                break;
            }
        }
        if (posicao == 0) Falha(Arquivo, u"a coluna %1 não existe na tabela Plano."_s.arg(kColunas[i]));
        mdb_bind_column(tabela.get(), posicao, buffers[i].data(), &tamanhos[i]);
    }

    QList<TContaPlanoExterno> linhas;
    mdb_rewind_table(tabela.get());
    while (mdb_fetch_row(tabela.get())) {
        std::array<QString, 6> v;
        for (size_t i = 0; i < kColunas.size(); ++i)
            v[i] = QString::fromUtf8(buffers[i].data(), qBound(0, tamanhos[i], int(MDB_BIND_SIZE)));
        linhas.append({v[0], v[1], v[2], v[3], v[4], v[5]});
    }
    return linhas;
}

namespace {
bool Deletada(const TContaPlanoExterno& Conta) {
    return Conta.Deletado == QLatin1String("S");
}
} // namespace

int ContasAImportar(const QList<TContaPlanoExterno>& Fonte) {
    return int(std::count_if(Fonte.begin(), Fonte.end(), [](const TContaPlanoExterno& c) { return !Deletada(c); }));
}

void CopiaPlanoContas(TClientDataSet& Plano, const QList<TContaPlanoExterno>& Fonte, int64_t PrimeiraChave,
                      const std::function<void(TClientDataSet&)>& CamposEmpresa) {
    Plano.First();
    while (!Plano.IsEmpty())
        Plano.Delete();
    int64_t chave = PrimeiraChave;
    for (const TContaPlanoExterno& conta : Fonte) {
        if (Deletada(conta)) continue;
        Plano.Append();
        Plano.FieldByName(u"PK"_s)->SetAsLargeInt(chave++);
        // a text longer than its column is refused, never cut
        const auto texto = [&](const QString& campo, const QString& valor) {
            TField* f = Plano.FieldByName(campo);
            if (f->Size() > 0 && valor.size() > f->Size())
                throw Exception(u"A conta %1 tem %2 maior que %3 caracteres: \"%4\"."_s.arg(
                    conta.Conta.trimmed(), campo, QString::number(f->Size()), valor));
            f->SetAsString(valor);
        };
        texto(u"CODIGOCONTA"_s, conta.Conta);
        texto(u"CODIGOREDUZIDO"_s, conta.Reduzido);
        texto(u"DESCRICAO"_s, conta.Descricao.trimmed());
        texto(u"USACENTROCUSTOS"_s, conta.FlagCentro);
        texto(u"SINTETICO"_s, conta.Tipo == QLatin1String("S") ? u"S"_s : u"N"_s);
        if (CamposEmpresa) CamposEmpresa(Plano);
        Plano.Post();
    }
}
