-- The dive-site ratings the program downloads: the rounded average of the votes.
CREATE VIEW viewRating AS
SELECT Location_ID, CAST(round(avg(Rating_Stars)) AS integer) AS Rating,
       CAST(count(*) AS integer) AS Votes
FROM tblRating
GROUP BY Location_ID;
