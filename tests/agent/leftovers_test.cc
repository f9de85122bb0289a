// Which names on the FTP server are uploads a killed run never finished, and of which company: a
// cleaner that took one name too many would delete the receiving side's files.
#include "agent/leftovers.h"

#include <gtest/gtest.h>

#include "agent/ftp_client.h"

namespace {

using Names = std::vector<std::string>;

TEST(LeftoversTest, AnUploadsTemporaryNameLeadsBackToItsFinalName) {
  for (const std::string final_name : {"1_xmls_11222333000181.7z", "11222333000181-SPED_01-01_a_31-01_(ICMS).txt"}) {
    const std::string temporary = UploadTemporaryName(final_name);
    EXPECT_NE(temporary, UploadTemporaryName(final_name));
    EXPECT_EQ(UploadTemporaryTarget(temporary), final_name) << temporary;
  }
  for (const char* other : {"1_xmls_1.7z", "a.parcial", "a.1-0badcafe", "a.x1-0badcafe.parcial", "a.1-0badcafg.parcial",
                            "a.1-0badcaf.parcial", ".1-0badcafe.parcial", "a.-0badcafe.parcial", "a.1-0BADCAFE.parcial"})
    EXPECT_EQ(UploadTemporaryTarget(other), "") << other;
}

TEST(LeftoversTest, OnlyThisCompanysUnfinishedArchivesAndSpedFilesAreLeftovers) {
  const std::string cnpj = "11222333000181";
  const Names listing = {
      "3_xmls_11222333000181.7z.4242-0badcafe.parcial",                     // ours
      "11222333000181-SPED_01-01_a_31-01_(ICMS,IPI).txt.17-deadbeef.parcial",  // ours
      "3_xmls_11222333000181.7z",                                           // a finished archive
      "3_xmls_44555666000172.7z.4242-0badcafe.parcial",                     // another company's
      "44555666000172-SPED_01-01_a_31-01_(ICMS).txt.17-deadbeef.parcial",   // another company's
      "x3_xmls_11222333000181.7z.4242-0badcafe.parcial",                    // not an archive name
      "_xmls_11222333000181.7z.4242-0badcafe.parcial",                      // no number
      "11222333000181-relatorio.txt.17-deadbeef.parcial",                   // not a SPED file
      "3_xmls_11222333000181.7z.4242-0badcafe.parcial.bak",
      "11222333000181-SPED_01-01_a_31-01_(ICMS,IPI).txt",                       // the file in place
      "11222333000181-SPED_01-01_a_31-01_(ICMS,IPI).txt.17-deadbeef.anterior",  // its aside copy: ours
      "11222333000181-SPED_01-02_a_28-02_(ICMS).txt.17-deadbeef.anterior",      // the only copy: stays
      "3_xmls_11222333000181.7z.17-deadbeef.anterior",                          // no replace makes it
  };
  EXPECT_EQ(UploadLeftovers(listing, cnpj), (Names{listing[0], listing[1], listing[10]}));
  EXPECT_EQ(UploadLeftovers(listing, ""), Names{});
}

}  // namespace
